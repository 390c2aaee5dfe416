#pragma once
// The methods the Android app calls, one object per request. They run on the server's database thread,
// on the server's own data module; every value of the request is bound as an SQL parameter.
#include <QString>

class TServerContext;
class TdmCliente;

class TServerMethods1 {
public:
    explicit TServerMethods1(TServerContext* context) : Context(context) {}

    QString ConsultaCadastro(const QString& guid);
    QString ConsultaContato(const QString& guid);
    QString ConsultaContato2(const QString& guid_cli);
    QString GetListaRegistros3(const QString& data, const QString& id_server);
    QString GetListaContatos(const QString& data, const QString& id_server);
    QString GetListaContatos2(const QString& data, const QString& guid);
    QString InsereAtualizaRegistro(const QString& jsontxt);
    QString InsereAtualizaContato4(const QString& jsontxt);
    QString AtualizaStatus(const QString& Nome);

    TServerContext* Context;

private:
    TdmCliente& dm();
    void log(const QString& s);
};
