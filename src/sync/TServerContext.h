#pragma once
// One request of the synchronisation server: builds the arguments from the URL or the parameters and runs
// the method of the verb's table. Runs on the server's database thread.
#include "sync/SysTypes.h"

#include <QByteArray>

class LogSincronia;
class TdmCliente;

// A request as the listener received it. The target is the URI exactly as sent: query string included,
// escapes not decoded.
struct RequisicaoHttp {
    QByteArray metodo;
    QByteArray alvo;
    QByteArray versao;
    QByteArray userAgent;
    QByteArray autorizacao;
    QByteArray tipoConteudo;
    QByteArray corpo;
    QString enderecoCliente;   // the client's IP address as text

    // The raw request line, e.g. "GET /ConsultaCadastro/abc HTTP/1.1", its bytes read as ISO-8859-1.
    QString LinhaRequisicao() const;
};

class TServerContext {
public:
    TServerContext(LogSincronia* log, TdmCliente* dm) : LogApp(log), dm(dm) {}

    // The response body of the request; empty when the method writes nothing. Raises the method's
    // error (ErroServidor, ErroBanco, Abortar): the listener answers it with status 500.
    QString HandleRequest(const RequisicaoHttp& aRequestInfo, const QString& aCmd, LogSincronia* aLog);
    // One line of the application log.
    void LogBusiness(const QString& s);
    // After a failed method: pending edits cancelled, an open transaction rolled back.
    void Desfazer();

    // The arguments of a request: from the path, or from the parameters when there are any.
    static TArguments Argumentos(const RequisicaoHttp& req);
    // The request's path: its URI up to the first "?", undecoded.
    static QString CaminhoBruto(const RequisicaoHttp& req);

    LogSincronia* LogApp;
    const RequisicaoHttp* RequestInfo = nullptr;
    TdmCliente* dm;

private:
    QString executarVerbo(const char* verbo, const TArguments& args);
};
