#pragma once
// The master table of every settings key of rede.ini and fenlor.ini, with the defaults that apply when a
// key is missing, and the readers of the numeric keys.
#include <QString>
#include <optional>
#include <span>

struct ChaveConfig {
    const char* arquivo;   // file stem: "rede" or "fenlor"
    const char* secao;
    const char* chave;
    const char* padrao;    // what a missing or empty key means (empty: no default)
    bool secreta = false;  // never logged or shown; the file holding it is readable by its owner only
};

std::span<const ChaveConfig> TabelaConfiguracoes();
// The entry of a key (case-insensitive), or nullptr when the key is not in the table.
const ChaveConfig* BuscaChaveConfig(const QString& arquivo, const QString& secao, const QString& chave);
bool ChaveSecreta(const QString& arquivo, const QString& secao, const QString& chave);

// LerIni, falling back to the table's default when the stored text is empty.
QString LerIniPadrao(const QString& arquivo, const QString& secao, const QString& chave);

// Readers of the numeric keys.
int LerExibeDias();      // Agenda/ExibeDias, 5 when not a number
int LerTamanhoFonte();   // Contrato/TamanhoFonte, 8 (written back at once) when not a number
int LerTipoCampo();      // Listagem/TipoCampo, 0 when not a number
int LerTipoBusca();      // Listagem/TipoBusca, 0 when not a number
int LerPrazoAtende();    // Config/prazoAtende, 60 when empty or not a number
// Config/numeroauto: nothing when empty or not a number (the new-client rule has its own fallback).
std::optional<int> LerNumeroAuto();

// Connection settings of rede.ini.
inline constexpr const char* kSecaoConfig = "Config";
QString SenhaFirebird();   // Config/SenhaFB, the SYSDBA password; the server's factory default when missing
QString UsuarioFirebird(); // Config/UsuarioFB, "SYSDBA" when missing
