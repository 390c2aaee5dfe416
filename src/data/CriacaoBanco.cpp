#include "data/CriacaoBanco.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/Conexao.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_trava;
QString g_pasta;      // the program folder the answer belongs to
bool g_criar = false;

// Under g_trava.
void decidir()
{
    const QString pasta = PastaPrograma();
    if (g_pasta == pasta)
        return;
    g_pasta = pasta;
    g_criar = !QFile::exists(CaminhoIni(QStringLiteral("rede")));
}
}

bool PodeCriarBancos()
{
    QMutexLocker l(&g_trava);
    decidir();
    return g_criar;
}

void PermitirCriarBancos(bool permitir)
{
    QMutexLocker l(&g_trava);
    decidir();
    g_criar = permitir;
}

void ConfirmarCriacaoBanco(const QString& caminho)
{
    if (PodeCriarBancos())
        return;
    const int r = Msg().mostrar({TipoMensagem::Confirmacao, QStringLiteral("Banco de dados"),
                                 QStringLiteral("Banco de dados não encontrado: %1\r\r"
                                                "Se o arquivo foi renomeado ou movido, ou se fica num disco ou pasta de rede "
                                                "que não está conectado, responda Não, corrija o caminho e abra o Velora de novo.\r\r"
                                                "Criar um banco de dados novo, vazio, neste local?").arg(caminho),
                                 {}, 1});
    if (r != 0)
        throw ErroBanco(QStringLiteral("Banco de dados não aberto: %1\r"
                                       "Nada foi criado. O Velora segue sem esse banco de dados até ser aberto de novo "
                                       "com o arquivo no lugar (ou o caminho corrigido em rede.ini).").arg(caminho));
}

namespace {
[[noreturn]] void danificado(const QString& caminho)
{
    throw ErroBanco(QStringLiteral("O arquivo %1 não é um banco de dados SQLite válido: está danificado ou é de outro tipo.\r"
                                   "Nada foi alterado nele. Restaure um backup (ou o arquivo original) e abra o Velora de novo.")
                        .arg(caminho));
}
}

void VerificarArquivoSQLite(const QString& caminho)
{
    QFile f(caminho);
    if (!f.exists() || f.size() == 0 || !f.open(QIODevice::ReadOnly))
        return;   // an unreadable file is reported by the connection
    static const QByteArray assinatura("SQLite format 3", 16);   // with its closing NUL
    const QByteArray cabecalho = f.read(100);
    if (!cabecalho.startsWith(assinatura) || cabecalho.size() < 100)
        danificado(caminho);
    // A truncated file: the header's page count, when valid (its change counter matches), says how long the
    // file must be; SQLite itself would only fail on the first page that is gone.
    auto numero = [&cabecalho](int pos, int bytes) {
        quint32 n = 0;
        for (int i = 0; i < bytes; ++i)
            n = (n << 8) | quint8(cabecalho.at(pos + i));
        return n;
    };
    const quint32 tamanhoPagina = numero(16, 2) == 1 ? 65536 : numero(16, 2);
    const quint32 paginas = numero(28, 4);
    // A journal beside it is rolled back on opening and may change the length: SQLite decides then.
    const bool diario = QFile::exists(caminho + QStringLiteral("-journal")) || QFile::exists(caminho + QStringLiteral("-wal"));
    if (!diario && paginas > 0 && numero(24, 4) == numero(92, 4) && f.size() < qint64(paginas) * tamanhoPagina)
        danificado(caminho);
}

void VerificarBancoSQLite(Conexao& c)
{
    try {
        c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    } catch (const ErroBanco& e) {
        const QString t = e.mensagem.toLower();
        if (t.contains(QLatin1String("not a database")) || t.contains(QLatin1String("malformed"))
            || t.contains(QLatin1String("corrupt")))
            danificado(c.banco());
        throw;
    }
}
