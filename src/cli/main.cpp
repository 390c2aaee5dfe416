// velora-cli: Velora's operations without a window.
#include "app/Inicializacao.h"
#include "billing/Parcelas.h"
#include "billing/Pix.h"
#include "clients/Itens.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/Conexao.h"
#include "data/dmFirebird.h"
#include "data/dmSQLite.h"
#include "sync/ServidorSincronia.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSqlQuery>
#include <cstdio>

namespace {

// Notices and errors printed as they come; counts errors for the exit code.
class MensagensCli : public MensagensConsole {
public:
    void erro(const QString& t) override { ++erros; MensagensConsole::erro(t); }
    int erros = 0;
};

void imprimir(const QString& s) { std::printf("%s\n", s.toLocal8Bit().constData()); }

QStringList tabelasDe(Conexao& c)
{
    QStringList r;
    const QString sql = c.motor() == Motor::Firebird
        ? QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                         "AND RDB$VIEW_BLR IS NULL ORDER BY 1")
        : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY 1");
    QSqlQuery q = c.Consultar(sql);
    while (q.next())
        r << q.value(0).toString();
    return r;
}

void listarBanco(const QString& titulo, Conexao& c, int versao)
{
    imprimir(titulo);
    imprimir(QStringLiteral("  banco: %1").arg(c.host().isEmpty() ? c.banco() : c.host() + QLatin1Char(':') + c.banco()));
    if (versao >= 0)
        imprimir(QStringLiteral("  versão do esquema: %1").arg(versao));
    for (const QString& t : tabelasDe(c)) {
        // Table names come from the database's own catalogue, quoted as identifiers.
        const qint64 n = c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t)).toLongLong();
        imprimir(QStringLiteral("  %1: %2").arg(t, -24).arg(n));
    }
}

// pix --parcela ID: the installment's static Pix charge on standard output; 1 with the reason on standard
// error when there is none to give.
int imprimirPix(const QString& parcela)
{
    auto falha = [](const QString& texto) {
        std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
        return 1;
    };
    bool ok = false;
    const qint64 id = parcela.toLongLong(&ok);
    if (!ok || id <= 0)
        return falha(QStringLiteral("Parcela inválida: \"%1\" (use pix --parcela ID).").arg(parcela));
    if (!CriarModulos())
        return 1;
    TdmCliente* fb = dmCliente();
    if (!fb || !fb->zcFirebird->Conectado())
        return 1;
    QSqlQuery q = fb->zcFirebird->Consultar(QStringLiteral("SELECT VALOR, GUID_COBRANCA, SITUACAO FROM COBRANCA WHERE ID = :id"),
                                            {{QStringLiteral("id"), id}});
    if (!q.next())
        return falha(QStringLiteral("Parcela não encontrada: %1").arg(id));
    if (ParcelaRecebida(q.value(2).toString()))
        return falha(QStringLiteral("Parcela já recebida"));
    const QString pix = PixDaParcela(CentavosDe(q.value(0).toDouble()), q.value(1).toString());
    if (pix.isEmpty())
        return falha(QStringLiteral("Chave Pix não configurada ou inválida (fenlor.ini, seção [Pix])."));
    imprimir(pix);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    PrepararFirebird();
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("velora-cli"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Velora sem janela.\n\n"
                                               "Comandos:\n"
                                               "  init   inicia como o programa: configurações, bancos de dados e atualização;\n"
                                               "         um banco que falta só é criado no primeiro início na pasta ou com --create\n"
                                               "  info   versões do esquema e número de registros de cada tabela\n"
                                               "  pix --parcela ID  o Pix \"copia e cola\" da parcela (recebedor em fenlor.ini [Pix])\n"
                                               "  sync-server  servidor de sincronia do aplicativo Android, até receber SIGINT ou SIGTERM"));
    p.addHelpOption();
    p.addOption({QStringLiteral("home"), QStringLiteral("Pasta do programa (onde ficam os bancos e as configurações)."), QStringLiteral("DIR")});
    p.addOption({QStringLiteral("port"), QStringLiteral("Porta do servidor de sincronia (padrão 8080)."), QStringLiteral("N")});
    p.addOption({QStringLiteral("create"), QStringLiteral("init: cria os bancos de dados que faltam, sem perguntar (fora do primeiro início, "
                                                           "um banco que falta é um arquivo renomeado, movido ou numa pasta não montada).")});
    p.addOption({QStringLiteral("parcela"), QStringLiteral("pix: número (ID) da parcela."), QStringLiteral("ID")});
    p.addPositionalArgument(QStringLiteral("comando"), QStringLiteral("init | info | pix | sync-server"));
    p.process(app);

    const QStringList args = p.positionalArguments();
    if (args.isEmpty()) {
        std::fprintf(stderr, "%s", p.helpText().toLocal8Bit().constData());
        return 2;
    }
    if (p.isSet(QStringLiteral("home")) && !UsarPastaDaOpcao(p.value(QStringLiteral("home"))))
        return 1;

    const QString comando = args.first();
    if (comando == QLatin1String("sync-server")) {
        int porta = -1;
        if (p.isSet(QStringLiteral("port"))) {
            bool ok = false;
            porta = p.value(QStringLiteral("port")).toInt(&ok);
            if (!ok || porta < 0 || porta > 65535) {
                std::fprintf(stderr, "Porta inválida: %s\n", p.value(QStringLiteral("port")).toLocal8Bit().constData());
                return 2;
            }
        }
        return ExecutarServidorSincronia(porta);
    }

    MensagensCli mensagens;
    DefinirMensagens(&mensagens);
    int rc = 0;
    if (comando == QLatin1String("init")) {
        CriarModulos(p.isSet(QStringLiteral("create")));
        rc = mensagens.erros ? 1 : 0;
    } else if (comando == QLatin1String("info")) {
        if (!CriarModulos())
            rc = 1;
        try {
            if (TdmCliente* fb = dmCliente(); fb && fb->zcFirebird->Conectado())
                listarBanco(QStringLiteral("Firebird (clientes.fdb)"), *fb->zcFirebird, fb->CheckVersionDB());
            if (TdmClienteSQL* sq = dmClienteSQL(); sq && sq->zcSQLite->Conectado()) {
                listarBanco(QStringLiteral("SQLite (clientes.sdb)"), *sq->zcSQLite, sq->CheckVersionDB());
                listarBanco(QStringLiteral("SQLite (climsg.sdb)"), *sq->zcSQLiteMsg, -1);
            }
        } catch (const ErroBanco& e) {
            mensagens.erro(e.mensagem);
            rc = 1;
        }
    } else if (comando == QLatin1String("pix")) {
        try {
            rc = imprimirPix(p.value(QStringLiteral("parcela")));
        } catch (const ErroBanco& e) {
            mensagens.erro(e.mensagem);
            rc = 1;
        }
    } else {
        std::fprintf(stderr, "Comando desconhecido: %s\n%s", comando.toLocal8Bit().constData(), p.helpText().toLocal8Bit().constData());
        return 2;
    }
    DestruirModulos();
    DefinirMensagens(nullptr);
    return rc;
}
