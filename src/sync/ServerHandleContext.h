#pragma once
// One request of the synchronisation server: builds the arguments from the URL or the parameters and runs
// the method of the verb's table. Runs on the server's database thread.
#include "sync/SysTypes.h"

#include <httplib.h>

class LogSincronia;
class TdmCliente;

class TServerContext {
public:
    TServerContext(LogSincronia* log, TdmCliente* dm) : LogApp(log), dm(dm) {}

    // The response body of the request; empty when the method writes nothing. Raises the method's
    // error (ErroServidor, ErroBanco, Abortar): the listener answers it with status 500.
    QString HandleRequest(const httplib::Request& aRequestInfo, httplib::Response& aResponseInfo,
                          const QString& aCmd, LogSincronia* aLog);
    // One line of the application log.
    void LogBusiness(const QString& s);
    // After a failed method: pending edits cancelled, an open transaction rolled back.
    void Desfazer();

    // The arguments of a request: from the path, or from the parameters when there are any.
    static TArguments Argumentos(const httplib::Request& req);
    // The request's path: its URI up to the first "?", undecoded.
    static QString CaminhoBruto(const httplib::Request& req);

    LogSincronia* LogApp;
    const httplib::Request* RequestInfo = nullptr;
    httplib::Response* ResponseInfo = nullptr;
    TdmCliente* dm;

private:
    QString executarVerbo(const char* verbo, const TArguments& args);
};
