#pragma once
// The preferences the settings window edits (fenlor.ini, section Config) read and written as one set, and
// what the options screen does after the network window: reconnect the Firebird store only when the
// connection settings changed, putting the previous settings back when the new ones do not connect.
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class TdmCliente;

// Ranges of the window's number fields.
inline constexpr int kNumeroAutoMaximo = 999999999;
inline constexpr int kPrazoAtendeMinimo = 1;
inline constexpr int kPrazoAtendeMaximo = 1440;

struct ValoresConfig {
    QString campo1, campo2, campo3;   // free-field titles
    bool ocultaInativos = false;
    bool usarNumeroAuto = false;
    int numeroAuto = 0;
    int prazoAtende = 60;
    bool qrcodeFicha = false;
    bool operator==(const ValoresConfig&) const = default;
};

// What the window shows: a title's default when its key is empty; a number that is not a whole number in
// the field's range shows its default (0, 60); a box is checked for "1", except the QR box, which is checked
// unless the key holds "0" (so it shows what the client sheet will print).
ValoresConfig LerConfiguracao();
// "Gravar": every key in the window's order. numeroauto is written only when `novos` differs from `lidos`
// (what the window showed): new clients advance the counter meanwhile, and writing the shown value back
// would hand out their codes again. Raises ErroIni when the file cannot be written.
void GravarConfiguracao(const ValoresConfig& novos, const ValoresConfig& lidos);

// The rede.ini values the network window may change (every key of the table's ServerEngine and Config
// sections), to compare and to put back.
using CopiaRede = QList<QPair<QString, QString>>;   // "Secao/Chave", value
CopiaRede CopiarRede();
void RestaurarRede(const CopiaRede& copia);
// True when a key the connection is made from (Config section, except the typed "Database") differs.
bool ConexaoAlterada(const CopiaRede& antes, const CopiaRede& depois);

enum class ResultadoReconexao {
    SemMudanca,       // nothing the connection uses changed and it is open: left alone
    Reconectada,      // closed, connected with the new settings, upgraded and opened
    EdicaoPendente,   // a dataset was being edited: previous settings restored, connection untouched
    Falhou,           // the new settings did not connect: previous settings restored and reconnected
    SemModulo,        // the store did not open at start: the settings are used at the next start
};
struct Reconexao {
    ResultadoReconexao resultado = ResultadoReconexao::SemMudanca;
    QString erro;     // the reason of a failure, never with the password
};
// After the network window closed (`antes` taken before it opened).
Reconexao ReconectarAposRede(TdmCliente* dm, const CopiaRede& antes);
// True while some dataset of the store is in edit or insert state.
bool EdicaoPendenteNoBanco(const TdmCliente& dm);
// Closes the store and opens it again with the settings of rede.ini: connect, bring the schema to the current
// version, open the shared datasets. Raises ErroBanco.
void ReabrirBancoDados(TdmCliente& dm);
// The network window (run by `abrirJanela`) and then the reconnect with what it wrote, each outcome told to the
// user; refused while a dataset is being edited. What every caller of the network window does, so that the
// program never keeps the old database while backups and the about window follow the new keys.
Reconexao ConfigurarRede(TdmCliente* dm, const std::function<void()>& abrirJanela);
