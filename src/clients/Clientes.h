#pragma once
// The client list and the loading of one client into the shared datasets: what the client list, the
// client form, the agenda and the reports ask of the store about clients. No widgets.
class TdmCliente;

// The full client list in qryCliente, by name; "Inativo" clients are left out when the setting
// ocultaInativos is "1" (a client without a status is listed).
void TodosOsClientes(TdmCliente& dm);

// Loads one client into tbCliente and reopens its attendances and installments, which follow it through
// their own master links. This is how the client form gets its client.
void AbrirCliente(TdmCliente& dm, int idCliente);
