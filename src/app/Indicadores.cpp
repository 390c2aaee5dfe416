/*
 * Day counters for the main window's indicators, status-bar texts, the start-up check for
 * unconverted data, task-list loading and the quick-backup names, all read straight from the data
 * modules and the ini files. The counters share one helper that turns a single-value query into an
 * int. Database errors from the counters reach the caller, while DicaDoMomento absorbs an
 * unreadable tips store and falls back to built-in texts.
 */
#include "app/Indicadores.h"
#include "agenda/Agenda.h"
#include "common/Inifile.h"
#include "common/Dicas.h"
#include "common/FuncoesData.h"
#include "common/Feriados.h"
#include "common/PastaPrograma.h"
#include "data/TdmCliente.h"
#include "data/TdmClienteSQL.h"

namespace {
int contar(TdmCliente& dm, const QString& sql, const Parametros& p)
{
    // A NULL or non-numeric single value converts to 0 through toInt.
    return dm.zcFirebird->ValorUnico(sql, p).toInt();
}
}

int AniversariantesDoDia(TdmCliente& dm, const QDate& dia)
{
    // Matches month and day only, so clients born in any year count; 29 February birthdays only
    // count in leap years.
    return contar(dm, QStringLiteral(R"(SELECT COUNT(*) FROM cliente
        WHERE EXTRACT(MONTH FROM DATANASCIMENTO) = :MES AND EXTRACT(DAY FROM DATANASCIMENTO) = :DIA)"),
                  {{QStringLiteral("MES"), dia.month()}, {QStringLiteral("DIA"), dia.day()}});
}

int ParcelasDoDia(TdmCliente& dm, const QDate& dia)
{
    return contar(dm, QStringLiteral("SELECT COUNT(*) FROM cobranca WHERE DATAVENCTO = :DIA"),
                  {{QStringLiteral("DIA"), dia}});
}

int AtendimentosDoDia(TdmCliente& dm, const QDate& dia)
{
    // What the agenda lists for the day, by the agenda's own criteria.
    return ContarAgenda(*dm.zcFirebird, dia, dia);
}

int TarefasDoDia(TdmCliente& dm, const QDate& dia)
{
    return contar(dm, QStringLiteral("SELECT COUNT(*) FROM todo WHERE DATA = :DIA"), {{QStringLiteral("DIA"), dia}});
}

QString DescricaoBancoStatus()
{
    const QString host = LerIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("Hostname")).trimmed();
    const QString banco = LerIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB"));  // paths are case-sensitive here
    return host.isEmpty() ? banco : host + QLatin1Char(':') + banco;
}

QString NomePerfil(TdmCliente& dm)
{
    DataSet* p = dm.tbPerfil;
    if (!p || !p->Active() || p->IsEmpty() || !p->FieldExists(QStringLiteral("NOME")))
        return {};
    return p->FieldByName(QStringLiteral("NOME")).asString();
}

bool DadosAnterioresNaoMigrados(TdmCliente& dm, TdmClienteSQL& dmSql)
{
    // Checked first, so the two stores are not queried at all once the schema is at version 36 or
    // later.
    if (dm.CheckVersionDB() >= 36)
        return false;
    const int anteriores = dmSql.zcSQLite->ValorUnico(QStringLiteral("SELECT COUNT(ID) FROM cliente")).toInt();
    // No clients in the old store means there is nothing to migrate, whatever the Firebird store
    // holds.
    if (anteriores <= 0)
        return false;
    return dm.zcFirebird->ValorUnico(QStringLiteral("SELECT COUNT(ID) FROM cliente")).toInt() == 0;
}

void PrepararTarefas(TdmCliente& dm, const QDate& hoje)
{
    // Closed first so the new SQL and parameter take effect on the following Open; calling it
    // again simply reloads the same query.
    dm.tbTodo->Close();
    dm.tbTodo->setSQL(QStringLiteral("SELECT * FROM todo WHERE (data >= :HOJE) ORDER BY data, id DESC"));
    dm.tbTodo->setParametro(QStringLiteral("HOJE"), hoje);
    dm.tbTodo->Open();
}

QString PastaBackupRapido()
{
    const QString disco = LerIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Disco"));
    const QString pasta = LerIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Pasta"));
    // Only the exact text "1" turns the custom folder on, and a blank folder falls back to the
    // program folder even then.
    if (disco == QLatin1String("1") && !pasta.trimmed().isEmpty())
        return IncluiBarra(pasta);
    return PastaPrograma();
}

QString ArquivoBackupRapido(const QDateTime& quando)
{
    // Minute precision: two backups in the same minute give the same name, which the confirmation
    // text warns will be overwritten.
    return QStringLiteral("backup_kvg_") + quando.toString(QStringLiteral("ddMMyy_HHmm")) + QStringLiteral(".zip");
}

QString TextoConfirmaBackupRapido(const QString& pasta, const QString& arquivo)
{
    return QStringLiteral("O backup é sua única garantia contra perda de dados.\r\r"
                          "Os desenvolvedores não se responsabilizam por perdas e danos\r"
                          "que não possam ser recuperados por falta de backup!\r\r"
                          "Mantenha cópias do arquivo de backup em locais/mídias seguros e\r"
                          "diferentes do computador onde o sistema está instalado.\r\r"
                          "Características do backup rápido: \r"
                          "- Pasta:  ") + pasta + QStringLiteral("\r- Arquivo:  ") + arquivo
        + QStringLiteral("\r(será sobreposto o arquivo gravado com o mesmo nome)");
}

QString TextoDatasDoDia(const QDate& dia)
{
    QString texto = DatasComemorativas(dia);
    // Normalised so the dates and the holiday below are separated by one kind of line break.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QString movel = FeriadosMoveis(dia.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("PT_BR"));
    if (!movel.isEmpty())
        texto = texto.isEmpty() ? movel : texto + QLatin1Char('\n') + movel;
    return texto;
}

DicaDoDia DicaDoMomento(TdmClienteSQL* dmSql, const QDateTime& agora)
{
    DicaDoDia d;
    d.periodo = PeriodoDia(agora.time());
    // Any period other than "M" or "T" gets the night title.
    d.titulo = d.periodo == QLatin1String("M") ? QStringLiteral("Dica do Dia")
             : d.periodo == QLatin1String("T") ? QStringLiteral("Dica da Tarde")
                                                : QStringLiteral("Dica da Noite");
    const int dia = agora.date().dayOfYear();
    try {
        if (!dmSql || !dmSql->zcSQLiteMsg)
            throw ErroBanco(QStringLiteral("climsg.sdb"));
        // The tip is picked by day of year and period, so day 45 in the afternoon looks for dia =
        // 45 and tipo "T"; LIMIT 1 keeps at most one row.
        QSqlQuery q = dmSql->zcSQLiteMsg->Consultar(
            QStringLiteral("SELECT mensagem, autor FROM climsg WHERE (isenable = '1') AND (dia = :DIA) AND (tipo = :TIPO) "
                           "ORDER BY dia DESC LIMIT 1"),
            {{QStringLiteral("DIA"), dia}, {QStringLiteral("TIPO"), d.periodo}});
        // With no matching row the tip is returned with empty text and author, and the built-in
        // texts are not used.
        if (q.next()) {
            d.texto = DesembaralhaDica(q.value(0).toString());
            d.autor = q.value(1).toString();
        }
        return d;
    } catch (const ErroBanco&) {
        // An unreadable tips file is never an error: the built-in texts take over.
    }
    QString linha;
    if (d.periodo == QLatin1String("N"))
        linha = kDicaNoite.toString();
    else
        linha = TextoTabela((d.periodo == QLatin1String("M") ? 3000 : 4000) + dia);
    // A line "texto|autor" splits at the first bar; without a bar the whole line is the text and
    // the author stays empty.
    const int barra = linha.indexOf(QLatin1Char('|'));
    d.texto = barra < 0 ? linha : linha.left(barra);
    d.autor = barra < 0 ? QString() : linha.mid(barra + 1);
    return d;
}
