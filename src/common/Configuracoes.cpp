/*
 * Reads settings keys through LerIni and turns them into values. Text keys fall back to the master
 * table's default when the stored text is empty. Numeric keys pass a strict integer check and fall
 * back to a fixed number. Only the contract font size is written back to the file when it is
 * unreadable.
 */
#include "common/Configuracoes.h"
#include "common/Inifile.h"

namespace {
// Strict whole-number conversion: optional sign and digits only, no blanks.
std::optional<int> inteiro(const QString& s)
{
    bool ok = false;
    const int n = s.toInt(&ok, 10);
    // The trimmed comparison rejects text with surrounding blanks, such as " 12", which the
    // conversion alone may accept; only an optional sign and digits pass.
    if (!ok || s.isEmpty() || s.trimmed() != s)
        return std::nullopt;
    return n;
}

int lerComPadrao(const char* arquivo, const char* secao, const char* chave, int padrao)
{
    return inteiro(LerIni(QLatin1String(arquivo), QLatin1String(secao), QLatin1String(chave))).value_or(padrao);
}
}

QString LerIniPadrao(const QString& arquivo, const QString& secao, const QString& chave)
{
    const QString v = LerIni(arquivo, secao, chave);
    if (!v.isEmpty())
        return v;
    const ChaveConfig* c = BuscaChaveConfig(arquivo, secao, chave);
    return c ? QString::fromUtf8(c->padrao) : QString();
}

int LerExibeDias() { return lerComPadrao("fenlor", "Agenda", "ExibeDias", 5); }
int LerTipoCampo() { return lerComPadrao("fenlor", "Listagem", "TipoCampo", 0); }
int LerTipoBusca() { return lerComPadrao("fenlor", "Listagem", "TipoBusca", 0); }
int LerPrazoAtende() { return lerComPadrao("fenlor", "Config", "prazoAtende", 60); }

int LerTamanhoFonte()
{
    const auto n = inteiro(LerIni(QStringLiteral("fenlor"), QStringLiteral("Contrato"), QStringLiteral("TamanhoFonte")));
    if (n)
        return *n;
    // Unlike the other numeric readers, a missing or non-numeric value is replaced in the file by
    // 8, so the next read finds a number.
    GravarIni(QStringLiteral("fenlor"), QStringLiteral("Contrato"), QStringLiteral("TamanhoFonte"), QStringLiteral("8"));
    return 8;
}

std::optional<int> LerNumeroAuto()
{
    return inteiro(LerIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("numeroauto")));
}

QString SenhaFirebird() { return LerIniPadrao(QStringLiteral("rede"), QLatin1String(kSecaoConfig), QStringLiteral("SenhaFB")); }
QString UsuarioFirebird() { return LerIniPadrao(QStringLiteral("rede"), QLatin1String(kSecaoConfig), QStringLiteral("UsuarioFB")); }
