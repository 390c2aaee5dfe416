#pragma once
// Readers of the settings keys with the defaults of the master table, and the readers of the numeric keys.
#include "common/ChavesConfig.h"

#include <QString>
#include <optional>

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
