// velora-cli: Velora's operations without a window.
#include "admin/Backup.h"
#include "agenda/Agenda.h"
#include "app/Inicializacao.h"
#include "billing/Parcelas.h"
#include "billing/Pix.h"
#include "clients/ExportacaoClientes.h"
#include "clients/ImportacaoCsv.h"
#include "clients/ListaClientes.h"
#include "common/Dinheiro.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/Conexao.h"
#include "data/Conversao3x.h"
#include "data/TdmCliente.h"
#include "data/TdmClienteSQL.h"
#include "reports/Catalogo.h"
#include "sync/ServidorSincronia.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Notices and errors printed as they come; counts errors for the exit code.
class MensagensCli : public MensagensConsole {
public:
    // The count is read after init and for the relatorio command to choose the exit code.
    void erro(const QString& t) override { ++erros; MensagensConsole::erro(t); }
    int erros = 0;
};

// Writes one line on standard output in the local 8-bit encoding.
void imprimir(const QString& s) { std::printf("%s\n", s.toLocal8Bit().constData()); }

// Lists the user tables, sorted by name. On Firebird, system relations and views are excluded; on
// SQLite, its internal sqlite_ tables are excluded.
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

// Prints host:database when a host is set, otherwise only the database. A negative versao skips
// the schema line; the message database passes -1.
void listarBanco(const QString& titulo, Conexao& c, int versao)
{
    imprimir(titulo);
    imprimir(QStringLiteral("  banco: %1").arg(c.host().isEmpty() ? c.banco() : c.host() + QLatin1Char(':') + c.banco()));
    if (versao >= 0)
        imprimir(QStringLiteral("  versão do esquema: %1").arg(versao));
    for (const QString& t : tabelasDe(c)) {
        // Table names come from the database's own catalogue, quoted as identifiers.
        const qint64 n = c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t)).toLongLong();
        // arg(t, -24) left-aligns the table name in 24 characters, so the counts line up in a
        // column.
        imprimir(QStringLiteral("  %1: %2").arg(t, -24).arg(n));
    }
}

// pix --parcela ID: the installment's static Pix charge on standard output; 1 with the reason on standard
// error when there is none to give.
int imprimirPix(const QString& parcela)
{
    // Prints the reason on standard error and gives exit code 1.
    auto falha = [](const QString& texto) {
        std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
        return 1;
    };
    bool ok = false;
    // The ID must parse as a whole number and be positive; "0" or text is refused before any
    // database is opened.
    const qint64 id = parcela.toLongLong(&ok);
    if (!ok || id <= 0)
        return falha(QStringLiteral("Parcela inválida: \"%1\" (use pix --parcela ID).").arg(parcela));
    // CriarModulos reports its own errors through the installed messages, so only the code is
    // returned here.
    if (!CriarModulos())
        return 1;
    TdmCliente* fb = dmCliente();
    if (!fb || !fb->zcFirebird->Conectado())
        return 1;
    // The ID is bound as a named parameter; the column order VALOR, GUID_COBRANCA, SITUACAO
    // matches the value(0..2) reads below.
    QSqlQuery q = fb->zcFirebird->Consultar(QStringLiteral("SELECT VALOR, GUID_COBRANCA, SITUACAO FROM COBRANCA WHERE ID = :id"),
                                            {{QStringLiteral("id"), id}});
    if (!q.next())
        return falha(QStringLiteral("Parcela não encontrada: %1").arg(id));
    if (ParcelaRecebida(q.value(2).toString()))
        return falha(QStringLiteral("Parcela já recebida"));
    // The charge is built from the value in cents and the charge identifier. The same call is made
    // in the installments dialog.
    const QString pix = PixDaParcela(CentavosDe(q.value(0).toDouble()), q.value(1).toString());
    if (pix.isEmpty())
        return falha(QStringLiteral("Chave Pix não configurada ou inválida (fenlor.ini, seção [Pix])."));
    imprimir(pix);
    return 0;
}

// These three flags are filled from --utf8, --acrescentar and --pular-existentes in main.
struct OpcoesClientesCli {
    bool utf8 = false;
    bool acrescentar = false;        // import into a store that already has clients
    bool pularExistentes = false;    // skip lines already stored (implies acrescentar)
};

// clientes importar-csv FILE [--utf8] [--acrescentar | --pular-existentes] | clientes exportar-csv FILE:
// the client list's CSV import and export; a progress line on standard error, the summary on standard
// output; 1 when a line was refused, the import stopped or the export failed. An import into a store that
// already has clients is refused unless told how: a second run of the same file would double every client.
int comandoClientes(const QStringList& args, const OpcoesClientesCli& opcoes, MensagensCli& mensagens)
{
    const QString acao = args.value(1);
    const QString arquivo = args.value(2);
    // Exactly "clientes ACTION FILE" is accepted; a missing file or any extra positional argument
    // is a usage error, code 2.
    if ((acao != QLatin1String("importar-csv") && acao != QLatin1String("exportar-csv")) || arquivo.isEmpty() || args.size() > 3) {
        std::fprintf(stderr, "Uso: clientes importar-csv ARQUIVO [--utf8] [--acrescentar | --pular-existentes] | clientes exportar-csv ARQUIVO\n");
        return 2;
    }
    if (!CriarModulos())
        return 1;
    TdmCliente* fb = dmCliente();
    if (!fb || !fb->zcFirebird->Conectado())
        return 1;
    // Holds the last percentage printed. It stays -1 when no progress was reported, and then the
    // closing newline is skipped.
    int ultimo = -1;
    auto andamento = [&ultimo](const char* rotulo, int feito, int total) {
        // The product is taken in 64 bits so feito*100 cannot overflow int. For example, 37 of 200
        // prints 18; a total of 0 reports 100.
        const int pct = total > 0 ? int(qint64(feito) * 100 / total) : 100;
        // Only a changed percentage is printed, and the line is rewritten in place with a carriage
        // return.
        if (pct != ultimo) {
            ultimo = pct;
            std::fprintf(stderr, "\r%s %d%%", rotulo, pct);
        }
        // Always returns true, so progress never asks the import or export to stop.
        return true;
    };
    // Turns carriage-return line breaks in the summary into newlines for the console.
    auto texto = [](QString t) { return t.replace(QLatin1Char('\r'), QLatin1Char('\n')); };
    try {
        if (acao == QLatin1String("importar-csv")) {
            // This guard runs before any line is read. Either option lets the import through;
            // pularExistentes is also passed on, and acrescentar alone imports every line.
            const int existentes = fb->TotalClientesCadastrados();
            if (existentes > 0 && !opcoes.acrescentar && !opcoes.pularExistentes) {
                mensagens.erro(QStringLiteral("Já existem %1 cliente(s) cadastrado(s); nada foi importado.\n"
                                              "Importar de novo um arquivo já importado duplicaria os clientes.\n"
                                              "Use --pular-existentes para pular as linhas cujo CPF/CNPJ ou nome já está cadastrado,\n"
                                              "ou --acrescentar para importar todas as linhas assim mesmo.").arg(existentes));
                return 1;
            }
            OpcoesImportacao op;
            op.codificacao = opcoes.utf8 ? CodificacaoCsv::Utf8 : CodificacaoCsv::Ansi;
            op.pularExistentes = opcoes.pularExistentes;
            op.progresso = [&](int linha, int total) { return andamento("Importando...", linha, total); };
            const RelatorioImportacao r = ImportarClientesCsv(*fb, arquivo, op);
            if (ultimo >= 0)
                std::fprintf(stderr, "\n");
            imprimir(texto(ResumoImportacao(r)));
            // The summary is printed either way; the exit code reports whether any line failed.
            return r.semFalhas() ? 0 : 1;
        }
        // Every client, whatever the list hides.
        DataSet ds(fb->zcFirebird.get(), QStringLiteral("exportacaoCli"));
        AplicarConsulta(ds, ConsultaTodos(false));
        const ResultadoExportacao r = ExportarClientes(ds, arquivo, FormatoExportacao::CSV, ColunasExportacao(),
                                                       [&](int feitas, int total) { return andamento("Exportando...", feitas, total); });
        if (ultimo >= 0)
            std::fprintf(stderr, "\n");
        if (!r.ok) {
            mensagens.erro(r.erro);
            return 1;
        }
        imprimir(QStringLiteral("Exportação concluída: %1 cliente(s) em %2").arg(r.linhas).arg(arquivo));
        return 0;
    } catch (const ErroBanco& e) {
        mensagens.erro(e.mensagem);
        return 1;
    }
}

// agenda --de D --ate D --ics ARQUIVO: the period's attendances as an iCalendar file (dates dd/mm/yyyy or
// yyyy-mm-dd, inclusive).
int comandoAgenda(const QString& de, const QString& ate, const QString& arquivo, MensagensCli& mensagens)
{
    // Tries day/month/year first and falls back to ISO; surrounding blanks are trimmed.
    auto data = [](const QString& t) {
        QDate d = QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy"));
        return d.isValid() ? d : QDate::fromString(t.trimmed(), Qt::ISODate);
    };
    const QDate inicio = data(de), fim = data(ate);
    // A start equal to the end is accepted and gives a single day.
    if (!inicio.isValid() || !fim.isValid() || fim < inicio || arquivo.isEmpty()) {
        std::fprintf(stderr, "Uso: agenda --de DATA --ate DATA --ics ARQUIVO (datas dd/mm/aaaa, início até fim)\n");
        return 2;
    }
    if (!CriarModulos())
        return 1;
    TdmCliente* fb = dmCliente();
    if (!fb || !fb->zcFirebird->Conectado())
        return 1;
    try {
        // A database error while reading or building the calendar ends in code 1 through the catch
        // below.
        const QVector<ItemAgenda> itens = LerAgenda(*fb->zcFirebird, inicio, fim);
        QString erro;
        // GravarTexto fills erro on failure, and that text is what is reported.
        if (!GravarTexto(arquivo, ICalendarAgenda(itens), &erro)) {
            mensagens.erro(erro);
            return 1;
        }
        imprimir(QStringLiteral("Agenda exportada: %1 atendimento(s) em %2").arg(itens.size()).arg(arquivo));
        return 0;
    } catch (const ErroBanco& e) {
        mensagens.erro(e.mensagem);
        return 1;
    }
}

// relatorio NOME [--de D --ate D] [--escolha TEXTO ...] --pdf ARQUIVO / --xlsx ARQUIVO: a report of the
// catalogue without a window (list modes as the client report, charts as a table of group and count).
// 2 for a wrong call (unknown report, a choice or the period missing), 1 for an error (database, a file
// not written), 3 when there is no row (nothing written).
int comandoRelatorio(const QStringList& args, const QString& de, const QString& ate, const QStringList& escolhas,
                     const QString& pdf, const QString& xlsx, MensagensCli& mensagens)
{
    // Prints usage or the reason on standard error and gives exit code 2.
    auto uso = [](const QString& texto) {
        std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
        return 2;
    };
    // Exactly "relatorio NAME" is accepted. Without a name, the catalogue's names and titles are
    // listed in aligned columns.
    if (args.size() != 2) {
        QString t = QStringLiteral("Uso: relatorio NOME [--de DATA --ate DATA] [--escolha TEXTO ...] --pdf ARQUIVO | --xlsx ARQUIVO\n"
                                   "Relatórios:");
        for (const ItemCatalogo& i : CatalogoRelatorios())
            t += QStringLiteral("\n  %1  %2").arg(i.nome, -20).arg(i.titulo);
        return uso(t);
    }
    const ItemCatalogo* item = ItemPorNome(args[1]);
    if (!item) {
        QStringList nomes;
        for (const ItemCatalogo& i : CatalogoRelatorios())
            nomes << i.nome;
        return uso(QStringLiteral("Relatório desconhecido: \"%1\"\nRelatórios: %2").arg(args[1], nomes.join(QStringLiteral(", "))));
    }
    // At least one output is required; both may be given in the same run.
    if (pdf.isEmpty() && xlsx.isEmpty())
        return uso(QStringLiteral("Informe o arquivo a gravar: --pdf ARQUIVO e/ou --xlsx ARQUIVO."));
    FiltroRelatorio filtro;
    // The period is checked only for catalogue items that use one; otherwise --de and --ate are
    // ignored.
    if (item->periodo) {
        // Same rule as in comandoAgenda: day/month/year, then ISO.
        auto data = [](const QString& t) {
            QDate d = QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy"));
            return d.isValid() ? d : QDate::fromString(t.trimmed(), Qt::ISODate);
        };
        filtro.de = data(de);
        filtro.ate = data(ate);
        if (!filtro.de.isValid() || !filtro.ate.isValid() || filtro.ate < filtro.de)
            return uso(QStringLiteral("Data inválida: \"%1\" pede --de DATA --ate DATA (dd/mm/aaaa ou aaaa-mm-dd, início até fim).")
                           .arg(item->titulo));
    }
    filtro.escolhas = escolhas;
    if (!CriarModulos())
        return 1;
    TdmCliente* fb = dmCliente();
    if (!fb || !fb->zcFirebird->Conectado())
        return 1;
    // With fewer --escolha values than the item asks for, k is the count given and so the index of
    // the first missing choice. For example, one value for a two-choice item asks for the second.
    // Listing the options needs the database, so this check follows the connection.
    if (escolhas.size() < item->escolhas.size()) {
        const int k = int(escolhas.size());
        const QStringList opcoes = OpcoesEscolha(*fb, item->item, k, escolhas);
        QString t = QStringLiteral("Escolha não informada: \"%1\" pede --escolha para \"%2\".")
                        .arg(item->titulo, item->escolhas[k].titulo);
        if (!opcoes.isEmpty())
            t += QStringLiteral("\nOpções:\n  ") + opcoes.join(QStringLiteral("\n  "));
        return uso(t);
    }
    // The error count before building tells an empty report from a failed one: a null document
    // with a new error gives 1, without one gives 3.
    const int errosAntes = mensagens.erros;
    std::unique_ptr<DocumentoImpresso> doc = DocumentoCatalogo(*fb, item->item, filtro);
    if (!doc)
        return mensagens.erros > errosAntes ? 1 : 3;
    QString erro;
    // The PDF is written first; if it fails, the spreadsheet is not attempted.
    if (!pdf.isEmpty()) {
        if (!GravarPdf(*doc, pdf, &erro)) {
            mensagens.erro(erro);
            return 1;
        }
        imprimir(QStringLiteral("Relatório gravado: %1").arg(pdf));
    }
    if (!xlsx.isEmpty()) {
        // Only documents that expose a table can be saved as a spreadsheet; a null table is an
        // error, even if the PDF was already written.
        const TabelaRelatorio* tabela = doc->tabela();
        if (!tabela) {
            mensagens.erro(QStringLiteral("O relatório \"%1\" não tem forma de planilha.").arg(item->titulo));
            return 1;
        }
        if (!GravarXlsx(*tabela, xlsx, &erro)) {
            mensagens.erro(erro);
            return 1;
        }
        imprimir(QStringLiteral("Planilha gravada: %1").arg(xlsx));
    }
    return 0;
}

// import-3x ARQUIVO / export-3x ARQUIVO: the conversion with a 3.x file (the Android app's layout), without
// questions; all or nothing, a failure says so on standard error.
int comandoConversao3x(const QStringList& args)
{
    // The command name both selects the direction and appears in the usage line.
    const QString comando = args.first();
    const QString arquivo = args.value(1);
    if (arquivo.isEmpty() || args.size() > 2) {
        std::fprintf(stderr, "Uso: %s ARQUIVO\n", comando.toLocal8Bit().constData());
        return 2;
    }
    if (!CriarModulos())
        return 1;
    TdmCliente* fb = dmCliente();
    if (!fb || !fb->zcFirebird->Conectado())
        return 1;
    const bool importar = comando == QLatin1String("import-3x");
    ContagemConversao n;
    const ResultadoConversao r = importar ? ImportarArquivo3x(*fb, arquivo, false, &n) : ExportarArquivo3x(*fb, arquivo, false, &n);
    // On any result other than completed, the conversion reports its own failure, so only the code
    // is returned.
    if (r != ResultadoConversao::Concluida)
        return 1;
    QString resumo = QStringLiteral("%1: %2 cliente(s), %3 atendimento(s), %4 parcela(s), %5 grupo(s), %6 atendente(s), ")
                         .arg(importar ? QStringLiteral("Importação concluída") : QStringLiteral("Exportação concluída"))
                         .arg(n.clientes).arg(n.atendimentos).arg(n.parcelas).arg(n.grupos).arg(n.atendentes);
    // The item count is part of the summary only on import.
    if (importar)
        resumo += QStringLiteral("%1 item(ns), ").arg(n.itens);
    imprimir(resumo + QStringLiteral("%1 tarefa(s)").arg(n.tarefas));
    return 0;
}

// backup [--pasta DIR] / verify ARQUIVO / restore ARQUIVO: the backup archives, for scheduled runs. No
// questions; the databases are read through their engines, so the program may stay open during a backup.
int comandoBackup(const QStringList& args, const QString& pasta)
{
    const QString comando = args.first();
    const QString arquivo = args.value(1);
    // "backup" takes no positional argument; "verify" and "restore" take exactly one file.
    if ((comando == QLatin1String("backup") && args.size() != 1) || (comando != QLatin1String("backup") && (arquivo.isEmpty() || args.size() != 2))) {
        std::fprintf(stderr, "Uso: backup [--pasta DIR] | verify ARQUIVO | restore ARQUIVO\n");
        return 2;
    }
    auto falha = [](const QString& t) {
        // Carriage-return line breaks in backup messages are printed as newlines.
        std::fprintf(stderr, "%s\n", QString(t).replace(QLatin1Char('\r'), QLatin1Char('\n')).toLocal8Bit().constData());
        return 1;
    };
    try {
        if (comando == QLatin1String("backup")) {
            // Without --pasta the destination comes from PastaDestinoBackup. The archive path is
            // printed even when it is incomplete; skipped items go to standard error first.
            const ResultadoBackup r = CriarBackup(pasta.isEmpty() ? PastaDestinoBackup() : pasta, TipoBackup::Rapido);
            for (const QString& i : r.ignorados)
                std::fprintf(stderr, "não incluído: %s\n", i.toLocal8Bit().constData());
            imprimir(r.arquivo);
            return r.completo ? 0 : falha(TextoBackupIncompleto(TipoBackup::Rapido));
        }
        if (comando == QLatin1String("verify")) {
            // An empty reason means the archive passed the check. The entry list is then checked
            // as a whole for being complete.
            const QString motivo = VerificarBackup(arquivo);
            if (!motivo.isEmpty())
                return falha(motivo);
            QStringList nomes;
            for (const EntradaBackup& e : ListarBackup(arquivo))
                nomes << e.nome;
            if (!ArquivoCompleto(nomes))
                return falha(TextoBackupIncompleto(TipoBackup::Completo));
            imprimir(QStringLiteral("OK: %1 (%2 itens)").arg(arquivo).arg(nomes.size()));
            return 0;
        }
        // Restore extracts every entry listed in the archive into the program folder.
        QStringList nomes;
        for (const EntradaBackup& e : ListarBackup(arquivo))
            nomes << e.nome;
        RestaurarBackup(arquivo, nomes, PastaPrograma());
        imprimir(QStringLiteral("Arquivo restaurado com sucesso!"));
        return 0;
    } catch (const ErroBackup& e) {
        return falha(e.mensagem);
    }
}

} // namespace

int main(int argc, char** argv)
{
    PrepararFirebird();
    // Reports paint text, which needs the GUI application; offscreen, so no display is required.
    const bool documentos = std::any_of(argv + 1, argv + argc, [](const char* a) { return std::strcmp(a, "relatorio") == 0; });
    // A platform already set in the environment is left as it is.
    if (documentos && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Both application types are held through the base pointer, so the rest of main uses one
    // reference.
    const std::unique_ptr<QCoreApplication> aplicacao = documentos ? std::make_unique<QGuiApplication>(argc, argv)
                                                                   : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *aplicacao;
    app.setApplicationName(QStringLiteral("velora-cli"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Velora sem janela.\n\n"
                                               "Comandos:\n"
                                               "  init   inicia como o programa: configurações, bancos de dados e atualização;\n"
                                               "         um banco que falta só é criado no primeiro início na pasta ou com --create\n"
                                               "  info   versões do esquema e número de registros de cada tabela\n"
                                               "  pix --parcela ID  o Pix \"copia e cola\" da parcela (recebedor em fenlor.ini [Pix])\n"
                                               "  clientes importar-csv ARQUIVO [--utf8] [--acrescentar | --pular-existentes]\n"
                                               "         importa clientes de um CSV (ANSI, ou UTF-8 com --utf8); com clientes já\n"
                                               "         cadastrados, só com --acrescentar (todas as linhas) ou --pular-existentes\n"
                                               "         (pula as linhas cujo CPF/CNPJ ou nome já está cadastrado)\n"
                                               "  clientes exportar-csv ARQUIVO  exporta a lista de clientes em CSV (ANSI)\n"
                                               "  import-3x ARQUIVO  importa um banco da versão 3.x (formato do Android), tudo ou nada\n"
                                               "  export-3x ARQUIVO  exporta os dados para um banco da versão 3.x (criado se não existe)\n"
                                               "  backup [--pasta DIR]  backup rápido (backup_kvg_ddmmaa_hhmm.zip) na pasta de backup, ou em DIR\n"
                                               "  verify ARQUIVO  confere um arquivo de backup (CRC de cada item, o banco de dados abre)\n"
                                               "  restore ARQUIVO  restaura todos os itens do arquivo na pasta do programa\n"
                                               "  agenda --de DATA --ate DATA --ics ARQUIVO  exporta os atendimentos do período em iCalendar (.ics)\n"
                                               "  relatorio NOME [--de DATA --ate DATA] [--escolha TEXTO ...] --pdf ARQUIVO | --xlsx ARQUIVO\n"
                                               "         um relatório do catálogo em PDF e/ou planilha (relatorio sem NOME lista os nomes);\n"
                                               "         saída 3 quando não há registros (nenhum arquivo gravado)\n"
                                               "  sync-server  servidor de sincronia do aplicativo Android, até receber SIGINT ou SIGTERM"));
    p.addHelpOption();
    p.addOption({QStringLiteral("home"), QStringLiteral("Pasta do programa (onde ficam os bancos e as configurações)."), QStringLiteral("DIR")});
    p.addOption({QStringLiteral("port"), QStringLiteral("Porta do servidor de sincronia (padrão 8080)."), QStringLiteral("N")});
    p.addOption({QStringLiteral("create"), QStringLiteral("init: cria os bancos de dados que faltam, sem perguntar (fora do primeiro início, "
                                                           "um banco que falta é um arquivo renomeado, movido ou numa pasta não montada).")});
    p.addOption({QStringLiteral("parcela"), QStringLiteral("pix: número (ID) da parcela."), QStringLiteral("ID")});
    p.addOption({QStringLiteral("pasta"), QStringLiteral("backup: pasta onde gravar o arquivo (o padrão é a de fenlor.ini [Backup])."), QStringLiteral("DIR")});
    p.addOption({QStringLiteral("de"), QStringLiteral("agenda, relatorio: primeiro dia do período (dd/mm/aaaa)."), QStringLiteral("DATA")});
    p.addOption({QStringLiteral("ate"), QStringLiteral("agenda, relatorio: último dia do período (dd/mm/aaaa)."), QStringLiteral("DATA")});
    p.addOption({QStringLiteral("escolha"), QStringLiteral("relatorio: a escolha de uma lista do relatório, na ordem em que ele pergunta "
                                                            "(repita para a segunda)."), QStringLiteral("TEXTO")});
    p.addOption({QStringLiteral("pdf"), QStringLiteral("relatorio: arquivo PDF a gravar."), QStringLiteral("ARQUIVO")});
    p.addOption({QStringLiteral("xlsx"), QStringLiteral("relatorio: planilha (.xlsx) a gravar."), QStringLiteral("ARQUIVO")});
    p.addOption({QStringLiteral("ics"), QStringLiteral("agenda: arquivo iCalendar a gravar."), QStringLiteral("ARQUIVO")});
    p.addOption({QStringLiteral("utf8"), QStringLiteral("clientes importar-csv: o arquivo está em UTF-8 (o padrão é ANSI).")});
    p.addOption({QStringLiteral("acrescentar"), QStringLiteral("clientes importar-csv: importa mesmo que já existam clientes cadastrados.")});
    p.addOption({QStringLiteral("pular-existentes"), QStringLiteral("clientes importar-csv: pula (e conta) as linhas cujo CPF/CNPJ (só os "
                                                                    "dígitos) ou nome exato já está cadastrado.")});
    p.addPositionalArgument(QStringLiteral("comando"), QStringLiteral("init | info | pix | clientes | import-3x | export-3x | backup | verify | restore | agenda | relatorio | sync-server"));
    // process() handles --help and unknown options itself and ends the program there.
    p.process(app);

    const QStringList args = p.positionalArguments();
    // With no command, the help goes to standard error with code 2.
    if (args.isEmpty()) {
        std::fprintf(stderr, "%s", p.helpText().toLocal8Bit().constData());
        return 2;
    }
    // The program folder has to be set before anything reads the settings or opens a database.
    if (p.isSet(QStringLiteral("home")) && !UsarPastaDaOpcao(p.value(QStringLiteral("home"))))
        return 1;

    const QString comando = args.first();
    // Every verb reads the settings (the server and the backups without the data modules): a file holding
    // a password is made owner-only first, with a line on standard error.
    ProtegerConfiguracoes();
    // The server is handled before the messages object is installed and never reaches the module
    // cleanup below.
    if (comando == QLatin1String("sync-server")) {
        // -1 means --port was not given and leaves the choice of port to
        // ExecutarServidorSincronia; 0 to 65535 is accepted.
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

    // These messages are installed for every other verb and removed at the end, before the object
    // goes out of scope.
    MensagensCli mensagens;
    DefinirMensagens(&mensagens);
    int rc = 0;
    if (comando == QLatin1String("init")) {
        // The return value is not used; init fails exactly when an error was reported while
        // creating the modules.
        CriarModulos(p.isSet(QStringLiteral("create")));
        rc = mensagens.erros ? 1 : 0;
    } else if (comando == QLatin1String("info")) {
        // Info goes on even when CriarModulos failed, listing each database whose connection is
        // up.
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
    } else if (comando == QLatin1String("clientes")) {
        rc = comandoClientes(args, {p.isSet(QStringLiteral("utf8")), p.isSet(QStringLiteral("acrescentar")),
                                    p.isSet(QStringLiteral("pular-existentes"))}, mensagens);
    } else if (comando == QLatin1String("agenda")) {
        rc = comandoAgenda(p.value(QStringLiteral("de")), p.value(QStringLiteral("ate")), p.value(QStringLiteral("ics")), mensagens);
    } else if (comando == QLatin1String("relatorio")) {
        rc = comandoRelatorio(args, p.value(QStringLiteral("de")), p.value(QStringLiteral("ate")), p.values(QStringLiteral("escolha")),
                              p.value(QStringLiteral("pdf")), p.value(QStringLiteral("xlsx")), mensagens);
    } else if (comando == QLatin1String("import-3x") || comando == QLatin1String("export-3x")) {
        rc = comandoConversao3x(args);
    } else if (comando == QLatin1String("backup") || comando == QLatin1String("verify") || comando == QLatin1String("restore")) {
        rc = comandoBackup(args, p.value(QStringLiteral("pasta")));
    } else {
        // An unknown command returns before any module was created, so it skips the cleanup.
        std::fprintf(stderr, "Comando desconhecido: %s\n%s", comando.toLocal8Bit().constData(), p.helpText().toLocal8Bit().constData());
        return 2;
    }
    // Every verb that ran, including those that returned 2 for a wrong call, gets here; the
    // modules are destroyed first, then the messages are removed.
    DestruirModulos();
    DefinirMensagens(nullptr);
    return rc;
}
