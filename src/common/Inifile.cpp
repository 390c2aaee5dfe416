#include "common/Inifile.h"
#include "common/ChavesConfig.h"
#include "common/PastaPrograma.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringList>

namespace {

QStringList lerLinhas(const QString& caminho, bool* existe)
{
    QFile f(caminho);
    *existe = f.exists();
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    f.close();
    // Files written by hand on Windows are in the ANSI code page; ours are UTF-8.
    auto dec = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = dec.decode(bytes);
    if (dec.hasError())
        texto = QString::fromLatin1(bytes);
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList linhas = texto.split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

// Section name of a "[name]" line, or a null string.
QString secaoDaLinha(const QString& linha)
{
    const QString t = linha.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return QString();
}

bool chaveDaLinha(const QString& linha, QString* chave, QString* valor)
{
    const QString t = linha.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('[')))
        return false;
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *chave = t.left(eq).trimmed();
    QString v = t.mid(eq + 1).trimmed();
    // Like the system's profile functions: a value enclosed in matching quotes loses them.
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    *valor = v;
    return true;
}

} // namespace

QString CaminhoIni(const QString& arquivo)
{
    // Names are matched without regard to case, as on the system these files come from: "Rede" and
    // "rede" are the same file, and a new one is created in lower case.
    const QString nome = arquivo + QStringLiteral(".ini");
    const QString pasta = PastaPrograma();
    if (QFileInfo::exists(pasta + nome))
        return pasta + nome;
    const QStringList existentes = QDir(pasta).entryList({QStringLiteral("*.ini"), QStringLiteral("*.INI"), QStringLiteral("*.Ini")},
                                                         QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& e : existentes)
        if (e.compare(nome, Qt::CaseInsensitive) == 0)
            return pasta + e;
    return pasta + nome.toLower();
}

QString LerIni(const QString& arquivo, const QString& secao, const QString& chave)
{
    bool existe = false;
    const QStringList linhas = lerLinhas(CaminhoIni(arquivo), &existe);
    bool naSecao = false;
    for (const QString& linha : linhas) {
        const QString s = secaoDaLinha(linha);
        if (!s.isNull()) {
            naSecao = s.compare(secao, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString k, v;
        if (naSecao && chaveDaLinha(linha, &k, &v) && k.compare(chave, Qt::CaseInsensitive) == 0)
            return v;
    }
    return QString();
}

void GravarIni(const QString& arquivo, const QString& secao, const QString& chave, const QString& valor)
{
    const QString caminho = CaminhoIni(arquivo);
    bool existe = false;
    QStringList linhas = lerLinhas(caminho, &existe);
    const QString falha = QStringLiteral("Não foi possível gravar o arquivo de configuração %1.").arg(caminho);
    if (existe && !QFileInfo(caminho).isWritable())
        throw ErroIni(falha);

    const QString novaLinha = chave + QLatin1Char('=') + valor;
    int inicioSecao = -1, fimSecao = -1;
    bool gravado = false;
    for (int i = 0; i < linhas.size() && !gravado; ++i) {
        const QString s = secaoDaLinha(linhas[i]);
        if (!s.isNull()) {
            if (inicioSecao >= 0)
                break;
            if (s.compare(secao, Qt::CaseInsensitive) == 0)
                inicioSecao = fimSecao = i;
            continue;
        }
        if (inicioSecao < 0)
            continue;
        QString k, v;
        if (chaveDaLinha(linhas[i], &k, &v)) {
            if (k.compare(chave, Qt::CaseInsensitive) == 0) {
                linhas[i] = k + QLatin1Char('=') + valor;   // the key keeps its spelling
                gravado = true;
            }
        }
        if (!linhas[i].trimmed().isEmpty())
            fimSecao = i;
    }
    if (!gravado) {
        if (inicioSecao >= 0) {
            linhas.insert(fimSecao + 1, novaLinha);
        } else {
            if (!linhas.isEmpty() && !linhas.last().trimmed().isEmpty())
                linhas.append(QString());
            linhas.append(QLatin1Char('[') + secao + QLatin1Char(']'));
            linhas.append(novaLinha);
        }
    }

    QSaveFile f(caminho);
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly))
        throw ErroIni(falha);
    f.write(linhas.join(QLatin1String("\r\n")).toUtf8());
    f.write("\r\n");
    if (!f.commit())
        throw ErroIni(falha);
    if (ChaveSecreta(arquivo, secao, chave) || !existe) {
        // A file that may hold the database password is readable by its owner only.
        QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
        if (!ChaveSecreta(arquivo, secao, chave) && arquivo.compare(QLatin1String("rede"), Qt::CaseInsensitive) != 0)
            p |= QFile::ReadGroup | QFile::ReadOther;
        QFile::setPermissions(caminho, p);
    }
}
