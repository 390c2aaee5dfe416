#pragma once
// The record rules: defaults of new rows, save checks and derived columns, attached to the datasets'
// events by the data modules' constructors.
class TdmCliente;
class TdmClienteSQL;

void InstalarRegras(TdmCliente& dm);
void InstalarRegras(TdmClienteSQL& dm);
