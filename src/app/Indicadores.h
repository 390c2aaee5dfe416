#pragma once
// What the main window reads from the stores: the day counters behind its indicators, the status bar
// texts, the start-up check for 3.x data not yet converted, and the loading of the task list into the
// shared datasets. No widgets, so a test can call each one directly.
#include <QDate>
#include <QDateTime>
#include <QString>

class TdmCliente;
class TdmClienteSQL;

// Day counters (database errors reach the caller).
int AniversariantesDoDia(TdmCliente& dm, const QDate& dia = QDate::currentDate());
int ParcelasDoDia(TdmCliente& dm, const QDate& dia = QDate::currentDate());     // paid and pending
int AtendimentosDoDia(TdmCliente& dm, const QDate& dia = QDate::currentDate());   // as the agenda lists them
int TarefasDoDia(TdmCliente& dm, const QDate& dia = QDate::currentDate());      // done and open

// Status bar panel 2: "host:path" with only the path lowered, or the path alone for a local database.
QString DescricaoBancoStatus();
// The daily summary: today's commemorative dates and movable holiday, one per line.
QString TextoDatasDoDia(const QDate& dia);
// The tip of the day for the period of `agora` ("M", "T", "N"): from climsg.sdb, or, when it cannot be
// read, from the string table (morning, afternoon) or the fixed night text. No row gives empty texts.
struct DicaDoDia {
    QString periodo;   // "M", "T", "N"
    QString titulo;    // "Dica do Dia", "Dica da Tarde", "Dica da Noite"
    QString texto;
    QString autor;
};
DicaDoDia DicaDoMomento(TdmClienteSQL* dmSql, const QDateTime& agora);

// Status bar panel 0: NOME of the company profile, empty when there is none.
QString NomePerfil(TdmCliente& dm);

// True when the schema predates 3.x conversion (version below 36), clientes.sdb holds clients and the
// Firebird store holds none.
bool DadosAnterioresNaoMigrados(TdmCliente& dm, TdmClienteSQL& dmSql);
inline constexpr const char* kAvisoDadosAnteriores =
    "Existem dados da versão ANTERIOR que não foram migrados para a NOVA VERSÃO.\r\r"
    "A conversão deve ser feita através do botão IMPORTAR na LISTAGEM DE CLIENTES.\r\r"
    "Dúvidas? Contate nosso suporte.";

// tbTodo on the tasks dated today or later, opened when closed.
void PrepararTarefas(TdmCliente& dm, const QDate& hoje = QDate::currentDate());

// Quick backup: the destination folder (Backup/Pasta when Backup/Disco is "1", else the program folder),
// the archive name and the confirmation text.
QString PastaBackupRapido();
QString ArquivoBackupRapido(const QDateTime& quando);
QString TextoConfirmaBackupRapido(const QString& pasta, const QString& arquivo);
