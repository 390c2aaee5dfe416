/*
 * Reads and writes the settings page's values in fenlor.ini, and guards network changes in
 * rede.ini. Before the network window opens, the rede.ini keys of its ServerEngine and Config
 * sections are copied. After it closes, they are compared with the file, and the connection is
 * reopened only when a compared key differs or the connection is closed. When reopening is blocked
 * by an open edit or transaction, or fails, the copy is written back so the file matches the
 * connection in use. ConfigurarRede runs this sequence and shows the outcome in a box;
 * ReconectarAposRede does the same work without boxes.
 */
#include "admin/Configuracao.h"
#include "common/ChavesConfig.h"
#include "common/Configuracoes.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "data/TdmCliente.h"

namespace {


QString lerFenlor(const char* chave) { return LerIni(kFenlor, kConfig, QLatin1String(chave)); }
void gravarFenlor(const char* chave, const QString& valor) { GravarIni(kFenlor, kConfig, QLatin1String(chave), valor); }
QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// Out-of-range values fall back to padrao rather than being clamped: with limits 0..100 and padrao
// 60, 150 gives 60, not 100.
int noIntervalo(int valor, int minimo, int maximo, int padrao)
{
    return valor < minimo || valor > maximo ? padrao : valor;
}

// The sections of rede.ini the network window writes.
bool secaoDaRede(const ChaveConfig& c)
{
    return QLatin1String(c.arquivo) == kRede
        && (QLatin1String(c.secao) == QLatin1String("ServerEngine") || QLatin1String(c.secao) == kConfig);
}

// The key of a copied value is "section/key", as "Config/Hostname", so equal key names in the two
// sections stay apart.
QString nomeCopia(const ChaveConfig& c) { return QLatin1String(c.secao) + QLatin1Char('/') + QLatin1String(c.chave); }

// A linear search; a name absent from the copy yields an empty string, which RestaurarRede would
// then write.
QString valorCopia(const CopiaRede& copia, const QString& nome)
{
    for (const auto& [n, v] : copia)
        if (n == nome)
            return v;
    return {};
}

// A failure text never carries the password, whatever the driver put in it.
QString semSenha(QString texto, const QString& senha)
{
    // Only passwords of three or more characters are masked; a shorter one would otherwise star
    // every matching letter of the message.
    if (senha.size() >= 3)
        texto.replace(senha, QStringLiteral("****"));
    return texto;
}

void reconectar(TdmCliente& dm) { ReabrirBancoDados(dm); }

// Runs `f`; the reason of a failure, empty when it worked.
template <class F>
QString tentar(F f)
{
    try {
        f();
        return {};
    } catch (const ErroBanco& e) {
        return e.mensagem;
    } catch (const ErroIni& e) {
        return e.mensagem;
    } catch (const Abortar&) {
        return QStringLiteral("Operação cancelada.");
    }
}

} // namespace

ValoresConfig LerConfiguracao()
{
    ValoresConfig v;
    v.campo1 = LerIniPadrao(kFenlor, kConfig, QStringLiteral("edtCampo1"));
    v.campo2 = LerIniPadrao(kFenlor, kConfig, QStringLiteral("edtCampo2"));
    v.campo3 = LerIniPadrao(kFenlor, kConfig, QStringLiteral("edtCampo3"));
    v.ocultaInativos = lerFenlor("ocultaInativos") == QLatin1String("1");
    v.usarNumeroAuto = lerFenlor("usarnumeroauto") == QLatin1String("1");
    // A missing number reads as 0, and any value outside 0..kNumeroAutoMaximo also becomes 0.
    v.numeroAuto = noIntervalo(LerNumeroAuto().value_or(0), 0, kNumeroAutoMaximo, 0);
    v.prazoAtende = noIntervalo(LerPrazoAtende(), kPrazoAtendeMinimo, kPrazoAtendeMaximo, 60);
    // As the client sheet decides whether to print the code.
    v.qrcodeFicha = lerFenlor("qrcodeFicha").trimmed() != QLatin1String("0");
    return v;
}

void GravarConfiguracao(const ValoresConfig& novos, const ValoresConfig& lidos)
{
    gravarFenlor("edtCampo1", novos.campo1);
    gravarFenlor("edtCampo2", novos.campo2);
    gravarFenlor("edtCampo3", novos.campo3);
    gravarFenlor("qrcodeFicha", flag(novos.qrcodeFicha));
    gravarFenlor("ocultaInativos", flag(novos.ocultaInativos));
    gravarFenlor("usarnumeroauto", flag(novos.usarNumeroAuto));
    // Written only when the edited number differs from the one read when the page opened; every
    // other key is written each time.
    if (novos.numeroAuto != lidos.numeroAuto)
        gravarFenlor("numeroauto", QString::number(novos.numeroAuto));
    gravarFenlor("prazoAtende", QString::number(novos.prazoAtende));
}

CopiaRede CopiarRede()
{
    CopiaRede copia;
    // Copies, in table order, just the table's rede.ini keys of the ServerEngine and Config
    // sections.
    for (const ChaveConfig& c : TabelaConfiguracoes())
        if (secaoDaRede(c))
            copia.append({nomeCopia(c), LerIni(kRede, QLatin1String(c.secao), QLatin1String(c.chave))});
    return copia;
}

void RestaurarRede(const CopiaRede& copia)
{
    for (const ChaveConfig& c : TabelaConfiguracoes()) {
        if (!secaoDaRede(c))
            continue;
        const QString nome = nomeCopia(c);
        const QString antes = valorCopia(copia, nome);
        // Only what differs: an untouched key keeps its line as it was.
        if (LerIni(kRede, QLatin1String(c.secao), QLatin1String(c.chave)) != antes)
            GravarIni(kRede, QLatin1String(c.secao), QLatin1String(c.chave), antes);
    }
}

bool ConexaoAlterada(const CopiaRede& antes, const CopiaRede& depois)
{
    for (const ChaveConfig& c : TabelaConfiguracoes()) {
        // Only Config keys decide a reconnection; a change limited to ServerEngine never counts.
        // With Hostname trimmed, " srv" against "srv" is no change.
        if (QLatin1String(c.arquivo) != kRede || QLatin1String(c.secao) != kConfig)
            continue;
        if (QLatin1String(c.chave) == QLatin1String("Database"))   // typed location, shown only
            continue;
        const QString nome = nomeCopia(c);
        QString a = valorCopia(antes, nome), d = valorCopia(depois, nome);
        if (QLatin1String(c.chave) == QLatin1String("Hostname")) {   // read trimmed by the connection
            a = a.trimmed();
            d = d.trimmed();
        }
        if (a != d)
            return true;
    }
    return false;
}

// True when any dataset is being edited or the Firebird connection holds an open transaction.
bool EdicaoPendenteNoBanco(const TdmCliente& dm)
{
    for (const DataSet* ds : dm.datasets())
        if (ds->EmEdicao())
            return true;
    return dm.zcFirebird->EmTransacao();
}

Reconexao ReconectarAposRede(TdmCliente* dm, const CopiaRede& antes)
{
    const CopiaRede depois = CopiarRede();
    const bool alterada = ConexaoAlterada(antes, depois);
    // Without a data module nothing is reopened; a change is reported as SemModulo, for the next
    // start.
    if (!dm)
        return {alterada ? ResultadoReconexao::SemModulo : ResultadoReconexao::SemMudanca, {}};
    // A closed connection (a server that was down) is tried again even with the same settings: there is
    // nothing open to lose.
    if (!alterada && dm->zcFirebird->Conectado())
        return {ResultadoReconexao::SemMudanca, {}};
    if (EdicaoPendenteNoBanco(*dm)) {
        // Closing the datasets now would drop the user's edit; the connection stays on the old settings,
        // so the file must say the same.
        RestaurarRede(antes);
        return {ResultadoReconexao::EdicaoPendente, {}};
    }
    // Read while rede.ini still holds the new settings, so the new password can be masked after
    // the file is put back; the second failure is masked with the restored one.
    const QString senhaNova = SenhaFirebird();
    const QString erro = tentar([dm] { reconectar(*dm); });
    if (erro.isEmpty())
        return {ResultadoReconexao::Reconectada, {}};
    // The old settings are written back and reconnected, so the program returns to the previous
    // database when that still works.
    RestaurarRede(antes);
    QString texto = semSenha(erro, senhaNova);
    const QString deNovo = tentar([dm] { reconectar(*dm); });
    if (!deNovo.isEmpty())
        texto += QStringLiteral("\r\rTambém não foi possível voltar ao banco de dados anterior:\r")
               + semSenha(deNovo, SenhaFirebird());
    return {ResultadoReconexao::Falhou, semSenha(texto, senhaNova)};
}

void ReabrirBancoDados(TdmCliente& dm)
{
    // Files are closed before connecting, and AtualizaBancoDados runs on the new connection before
    // the datasets are reopened.
    dm.FecharArquivos();
    dm.Conectar();
    dm.AtualizaBancoDados();
    dm.AbrirBaseDados();
}

Reconexao ConfigurarRede(TdmCliente* dm, const std::function<void()>& abrirJanela)
{
    const QString pendente = QStringLiteral("Confirme ou cancele as alterações!");
    // Reconnecting closes every dataset: an edit in progress on another page would be lost.
    if (dm && EdicaoPendenteNoBanco(*dm)) {
        Msg().aviso(pendente);
        return {ResultadoReconexao::EdicaoPendente, {}};
    }
    Reconexao r;
    try {
        const CopiaRede antes = CopiarRede();
        if (abrirJanela)
            abrirJanela();
        r = ReconectarAposRede(dm, antes);
    } catch (const ErroIni& x) {
        Msg().erro(x.mensagem);
        return {ResultadoReconexao::Falhou, x.mensagem};
    }
    switch (r.resultado) {
    case ResultadoReconexao::SemMudanca:
    case ResultadoReconexao::Reconectada:
        break;
    case ResultadoReconexao::EdicaoPendente:
        Msg().aviso(pendente + QStringLiteral("\r\rAs configurações de rede anteriores foram mantidas."));
        break;
    case ResultadoReconexao::Falhou:
        Msg().erro(QStringLiteral("Não foi possível conectar ao banco de dados com as novas configurações:\r") + r.erro
                   + QStringLiteral("\r\rAs configurações anteriores foram restauradas."));
        break;
    case ResultadoReconexao::SemModulo:
        Msg().informacao(QStringLiteral("As novas configurações serão usadas na próxima vez que o programa for aberto."));
        break;
    }
    return r;
}
