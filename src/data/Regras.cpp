#include "data/Regras.h"
#include "data/dmFirebird.h"
#include "data/dmSQLite.h"

void InstalarRegras(TdmCliente&) {}
void InstalarRegras(TdmClienteSQL&) {}

void TdmCliente::TodosOsClientes() {}
int TdmCliente::TotalClientesCadastrados() { return 0; }
