/*
 * Writes a chosen file into the attachment rows by its path and upper-case name, tells image files
 * by extension, says whether a stored attachment exists, and reads and writes the dialog's
 * starting folder through the PastaDocs setting.
 */
#include "clients/Anexos.h"
#include "common/Inifile.h"
#include "common/PastaPrograma.h"
#include "data/DataSet.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kPastaDocs = QStringLiteral("PastaDocs");
constexpr int kTamanhoDescricao = 200;   // ANEXO.DESCRICAO
}

void AnexarArquivo(DataSet& anexos, const QString& caminho)
{
    // An insert or edit in progress is reused, so choosing another file replaces that row's file
    // instead of adding a row.
    if (!anexos.EmEdicao())
        anexos.Insert();
    anexos.FieldByName(QStringLiteral("LOCAL_ARQUIVO")).setValue(QDir::toNativeSeparators(caminho));
    // A long file name still makes a description the column can hold.
    anexos.FieldByName(QStringLiteral("DESCRICAO")).setValue(QFileInfo(caminho).fileName().toUpper().left(kTamanhoDescricao));
    anexos.Post();
}

bool AnexoComImagem(const QString& caminho)
{
    const QString ext = QFileInfo(caminho).suffix().toUpper();
    return ext == QLatin1String("JPG") || ext == QLatin1String("PNG");
}

bool TemAnexo(DataSet& anexos)
{
    if (!anexos.Active())
        return false;
    // A row being inserted is in the fetched count but unsaved, so with one fetched row while
    // inserting this gives false.
    const int inserindo = anexos.State() == EstadoDataSet::Insercao ? 1 : 0;
    if (anexos.RecordCountBuscado() > inserindo)
        return true;
    return inserindo == 0 && !anexos.IsEmpty();
}

QString PastaInicialAnexos()
{
    const QString pasta = LerIni(kFenlor, kConfig, kPastaDocs);
    if (pasta.isEmpty())
        return {};
    return QDir(pasta).exists() ? pasta : PastaPrograma();
}

void GravarPastaAnexos(const QString& pasta)
{
    GravarIni(kFenlor, kConfig, kPastaDocs, pasta);
}
