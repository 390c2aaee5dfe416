#pragma once
// The start-up sequence without a window: default rede.ini, then the two data modules (connect, upgrade,
// open). The GUI and velora-cli both run it; errors go through the message interface and start-up goes on.
class TdmCliente;
class TdmClienteSQL;

// Writes the default rede.ini when it is missing (never rewrites an existing one).
void GarantirRedeIni();
// Creates both process-wide data modules. Returns false when either reported an error.
bool CriarModulos();
// Destroys them (disconnecting every connection).
void DestruirModulos();

// The process-wide instances (null before CriarModulos and after DestruirModulos).
TdmCliente* dmCliente();
TdmClienteSQL* dmClienteSQL();
