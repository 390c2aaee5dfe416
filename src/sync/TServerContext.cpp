/*
 * Turns one HTTP request into a call of a sync method. Argumentos builds the argument list from
 * the query or body parameters, or else from the path. HandleRequest picks the verb from the
 * command text, and executarVerbo looks the method up in kRotas by verb and name, checks the
 * argument count and runs the route's executor on a new TServerMethods1 bound to this context. An
 * unknown method or too few arguments answers an error object from Result2JSON instead of raising.
 * Desfazer cancels edits and rolls back after a failed method.
 */
#include "sync/TServerContext.h"
#include "data/TdmCliente.h"
#include "sync/LogSincronia.h"
#include "sync/TServerMethods1.h"
#include "sync/ServerUtils.h"

namespace {

using Executor = QString (*)(TServerContext&, TServerMethods1&, const TArguments&);

// One route: `args` is the least number of arguments after the method name, and `executar` reads
// them from positions 1 on.
struct Rota {
    const char* verbo;
    const char* nome;
    int args;
    Executor executar;
};

// Executor of routes that are accepted but answer an empty body.
QString nada(TServerContext&, TServerMethods1&, const TArguments&) { return QString(); }

// Scanned in full by executarVerbo; a name may appear under several verbs, as
// InsereAtualizaRegistro does under POST and PUT, and only its POST route writes the argument to
// the application log.
const Rota kRotas[] = {
    {"GET", "ConsultaCadastro", 1, [](TServerContext&, TServerMethods1& m, const TArguments& a) { return m.ConsultaCadastro(a[1]); }},
    {"GET", "ConsultaContato", 1, [](TServerContext&, TServerMethods1& m, const TArguments& a) { return m.ConsultaContato(a[1]); }},
    {"GET", "ConsultaContato2", 1, [](TServerContext&, TServerMethods1& m, const TArguments& a) { return m.ConsultaContato2(a[1]); }},
    {"GET", "ConsultaRegistro", 1, nada},
    {"GET", "GetListaRegistros3", 2, [](TServerContext&, TServerMethods1& m, const TArguments& a) { return m.GetListaRegistros3(a[1], a[2]); }},
    {"GET", "GetListaContatos", 2, [](TServerContext&, TServerMethods1& m, const TArguments& a) { return m.GetListaContatos(a[1], a[2]); }},
    {"GET", "GetListaContatos2", 2, [](TServerContext&, TServerMethods1& m, const TArguments& a) { return m.GetListaContatos2(a[1], a[2]); }},
    {"POST", "InsereAtualizaRegistro", 1, [](TServerContext& c, TServerMethods1& m, const TArguments& a) {
         c.LogBusiness(QStringLiteral("Insere/Atualiza Registro - Argumentos: ") + a[1]);
         return m.InsereAtualizaRegistro(a[1]);
     }},
    {"POST", "InsereAtualizaContato4", 1, [](TServerContext&, TServerMethods1& m, const TArguments& a) { return m.InsereAtualizaContato4(a[1]); }},
    {"POST", "AtualizaStatus", 1, [](TServerContext&, TServerMethods1& m, const TArguments& a) { return m.AtualizaStatus(a[1]); }},
    {"PUT", "InsereAtualizaRegistro", 1, [](TServerContext&, TServerMethods1& m, const TArguments& a) { return m.InsereAtualizaRegistro(a[1]); }},
    {"DELETE", "ExcluiRegistro", 1, nada},
};

} // namespace

QString RequisicaoHttp::LinhaRequisicao() const
{
    return QString::fromLatin1(metodo + ' ' + alvo + ' ' + versao);
}

QString TServerContext::CaminhoBruto(const RequisicaoHttp& req)
{
    // Only the first "?" splits: "/ConsultaCadastro/abc?x=1" gives "/ConsultaCadastro/abc"; with
    // no "?" the whole target is the path.
    const qsizetype q = req.alvo.indexOf('?');
    return QString::fromLatin1(q < 0 ? req.alvo : req.alvo.left(q));
}

TArguments TServerContext::Argumentos(const RequisicaoHttp& req)
{
    const qsizetype q = req.alvo.indexOf('?');
    // The query string starts after the "?" and is empty when the target has none.
    const QByteArray consulta = q < 0 ? QByteArray() : req.alvo.mid(q + 1);
    const QStringList params = TServerUtils::ParametrosRequisicao(consulta, req.corpo, req.tipoConteudo);
    const QString caminho = CaminhoBruto(req);
    // Any parameter from the query or the body takes precedence, with the path passed along; only
    // without parameters is the path itself split into name and arguments.
    return params.isEmpty() ? TServerUtils::ParseRESTURL(caminho) : TServerUtils::ParseWebFormsParams(params, caminho);
}

void TServerContext::LogBusiness(const QString& s)
{
    // With no log set, the line is dropped.
    if (LogApp)
        LogApp->Adicionar(CanalLog::Aplicacao, s);
}

QString TServerContext::HandleRequest(const RequisicaoHttp& aRequestInfo, const QString& aCmd, LogSincronia* aLog)
{
    // Replaced on every call, so LogBusiness writes to the log of the request being handled; the
    // pointer refers to the caller's request.
    RequestInfo = &aRequestInfo;
    LogApp = aLog;
    QString resultado;
    const TArguments args = Argumentos(aRequestInfo);
    // Upper-cased so that a lower-case verb still matches.
    const QString cmd = aCmd.toUpper();
    // Independent tests, as a request line matches at most one of them.
    if (cmd.startsWith(QLatin1String("GET")))
        resultado = executarVerbo("GET", args);
    if (cmd.startsWith(QLatin1String("POST")))
        resultado = executarVerbo("POST", args);
    if (cmd.startsWith(QLatin1String("PUT")))
        resultado = executarVerbo("PUT", args);
    if (cmd.startsWith(QLatin1String("DELETE")))
        resultado = executarVerbo("DELETE", args);
    return resultado;
}

QString TServerContext::executarVerbo(const char* verbo, const TArguments& args)
{
    TServerMethods1 metodos(this);
    const QString nome = args.isEmpty() ? QString() : args.first();
    const QString nomeMaiusculo = nome.toUpper();
    // An empty argument list gives an empty name and -1 here, so no route matches and the answer
    // is "method not found".
    const int quantos = int(args.size()) - 1;
    QString resultado;
    bool achou = false;
    for (const Rota& r : kRotas) {
        // The verb must match exactly, the name in any case: "consultacadastro" finds
        // ConsultaCadastro.
        if (qstrcmp(r.verbo, verbo) != 0 || QString::fromLatin1(r.nome).toUpper() != nomeMaiusculo)
            continue;
        achou = true;
        // Example: ["GetListaContatos", "123"] gives 1 against the route's 2, so the status -1
        // object is answered and the executor, which would read a[2], never runs.
        if (quantos < r.args)
            resultado = TServerUtils::Result2JSON({-1, QStringLiteral("Total de argumentos menor que o esperado")});
        else
            resultado = r.executar(*this, metodos, args);
    }
    if (!achou) {
        resultado = TServerUtils::Result2JSON({-2, QStringLiteral("Método não encontrado")});
        // For POST only, the upper-cased name follows the error object after a space.
        if (qstrcmp(verbo, "POST") == 0)
            resultado += QLatin1Char(' ') + nomeMaiusculo;
    }
    return resultado;
}

void TServerContext::Desfazer()
{
    if (!dm)
        return;
    // Pending edits are cancelled before the rollback.
    for (DataSet* ds : dm->datasets())
        if (ds->EmEdicao())
            ds->Cancel();
    if (dm->zcFirebird->EmTransacao()) {
        try {
            dm->Rollback();
        } catch (...) {
            // A lost connection has no transaction left to end.
        }
    }
}
