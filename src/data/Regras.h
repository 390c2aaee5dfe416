#pragma once
// The data modules' datasets run the tables' rules (the Regras*.h units) in their events: defaults of new
// rows, save checks and derived columns, with the module's own write options.
class DataSet;
class TdmCliente;
class TdmClienteSQL;
struct OpcoesGravacao;

void InstalarRegras(TdmCliente& dm);
void InstalarRegras(TdmClienteSQL& dm);
// The client rules on a dataset of a writer's own over CLIENTE (Firebird), with that writer's options; the
// options must outlive the dataset.
void InstalarRegrasCliente(DataSet& ds, const OpcoesGravacao* op);
// The save checks of the lookup lists and the agenda's NOTES, the same in both stores but for the kind of
// attendance in upper case in the SQLite one.
void InstalarRegrasDeListas(DataSet& item, DataSet& categ, DataSet& atendente, DataSet& calendario, bool motivoMaiusculo);
