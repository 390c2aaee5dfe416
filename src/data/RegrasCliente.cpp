#include "data/RegrasCliente.h"
#include "common/Configuracoes.h"
#include "common/FuncoesData.h"
#include "common/FuncoesTexto.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "data/RegrasComuns.h"

namespace regras {

namespace {
} // namespace

void NovoCliente(Linha& l, Motor motor, const OpcoesGravacao& op)
{
    const bool fb = motor == Motor::Firebird;
    l.vazioSeNulo({"TELEFONE", "CELULAR", "TELEFONETRABALHO", "REDESOCIAL1", "REDESOCIAL2", "EMAIL", "CEP",
                   "ENDERECO", "ENDNUMERO", "ENDCOMPLEMENTO", "BAIRRO", "CIDADE", "UF", "CPFCNPJ", "IERG", "CAMPO1",
                   "CAMPO2", "CAMPO3", "OBSERVACOES", "PREFERENCIAS", "ATIVIDADE", "SEXO", "APELIDO",
                   "TIPOENDERECO", "INDICACAO", "ORIGEM"});
    // The previous version's layout leaves the attendant alone.
    if (fb)
        l.vazioSeNulo({"ATENDENTE"});
    const QDate hoje = QDate::currentDate();
    const QVariant falso = fb ? QVariant(QStringLiteral("false")) : QVariant(false);
    l.definir({{"ENVIAREMAIL", falso},
               {"VIP", falso},
               {"DATACADASTRO", hoje},
               {"ULTIMACOMPRA", hoje},
               {"TIPOPESSOA", QStringLiteral("FÍSICA")},
               {"SITUACAO", QStringLiteral("Efetivo")},
               {"SEGMENTO", QStringLiteral("Cliente")},
               {"ESTADOCIVIL", QStringLiteral("Solteiro")},
               {"ESCOLARIDADE", QStringLiteral("Técnico")},
               {"PERSONALIDADE", QStringLiteral("Educado")},
               {"RENDA", QStringLiteral("C. 4 a 10 SM")}});
    // The SQLite store always makes one; a Firebird row brought with its own keeps that one.
    if (!fb || !op.manterIdentificadores)
        l.definir("GUID_CLIENTE", GerarGUID());
}

QString CodigoNovoCliente(Conexao& c, const QVariant& id)
{
    if (LerIni(kFenlor, kConfig, QStringLiteral("usarnumeroauto")) != QLatin1String("1"))
        return id.toString();
    if (const std::optional<int> ultimo = LerNumeroAuto()) {
        const QString codigo = QString::number(qint64(*ultimo) + 1);
        GravarIni(kFenlor, kConfig, QStringLiteral("numeroauto"), codigo);
        return codigo;
    }
    // No usable last number. The first client of an empty database starts the sequence; the counter is
    // written too, or every later client would find it missing again and get no code at all.
    if (c.ValorUnico(QStringLiteral("SELECT COUNT(ID) FROM cliente")).toInt() == 0) {
        GravarIni(kFenlor, kConfig, QStringLiteral("numeroauto"), QStringLiteral("1"));
        return QStringLiteral("1");
    }
    return QString();
}

QString CodigoNovoClienteSQLite(Conexao& c)
{
    QVariant seq;
    try {
        seq = c.ValorUnico(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'cliente'"));
    } catch (const ErroBanco&) {
        // A store that never inserted a row has no sequence table yet: the count below decides.
    }
    if (seq.isValid() && !seq.isNull())
        return QString::number(seq.toLongLong() + 1);
    // No sequence yet: only an empty store may start at 1.
    const bool vazio = c.ValorUnico(QStringLiteral("SELECT COUNT(ID) FROM cliente")).toInt() == 0;
    return vazio ? QStringLiteral("1") : QString();
}

void SalvarCliente(Linha& l, Motor motor, const OpcoesGravacao& op)
{
    const QString nome = l.texto("NOME");
    if (nome.isEmpty())
        throw Recusa(QStringLiteral("Nome do cliente EM BRANCO. Favor corrigir.\rOperação cancelada!"));
    if (motor == Motor::SQLite) {
        const QString corrigir = QStringLiteral("\r\rFavor corrigir (operação cancelada)!");
        if (nome.startsWith(QLatin1Char(' ')))
            throw Recusa(QStringLiteral("Espaço EM BRANCO no INÍCIO do nome do cliente:\r") + nome + corrigir);
        if (nome.endsWith(QLatin1Char(' ')))
            throw Recusa(QStringLiteral("Espaço EM BRANCO no FINAL do nome do cliente:\r") + nome + corrigir);
        const qint64 agora = DataHoraNumero();
        l.definir({{"NOMESEMACENTO", RemoveAcentos(nome)},
                   {"UPDATED", agora},
                   {"LAST_ACCESS", agora},
                   {"VIP", l.texto("SITUACAO") == QLatin1String("Preferencial")}});
        if (l.texto("GUID_CLIENTE").trimmed().isEmpty())
            l.definir("GUID_CLIENTE", GerarGUID());
        // A row not yet inserted has no key to copy; it keeps its code empty rather than storing "".
        if (l.nulo("CODIGO") && !l.nulo("ID"))
            l.definir("CODIGO", l.texto("ID"));
        return;
    }
    // During synchronisation the app's record is kept as it comes; the user is only told.
    const bool sinc = op.sincronia;
    if (nome.startsWith(QLatin1Char(' '))) {
        const QString texto = QStringLiteral("Espaço EM BRANCO no INÍCIO do nome do cliente.\rFavor corrigir")
            + (sinc ? QString() : QStringLiteral(" (operação cancelada)")) + QStringLiteral("!");
        if (!sinc)
            throw Recusa(texto);
        Msg().erro(texto);
    }
    if (nome.endsWith(QLatin1Char(' ')) && !sinc)
        Msg().erro(QStringLiteral("Espaço EM BRANCO no FINAL do nome do cliente:\r") + nome
                   + QStringLiteral("\r\rATENÇÃO: o cadastro será importado, mas o nome deverá ser corrigido posteriormente."));
    const bool vip = l.texto("SITUACAO") == QLatin1String("Preferencial");
    l.definir({{"NOMESEMACENTO", RemoveAcentos(nome)},
               {"UPDATED", DataHoraNumero()},
               {"VIP", vip ? QStringLiteral("true") : QStringLiteral("False")}});
    l.vazioSeNulo({"ATENDENTE"});
}

void CarimbarCliente(Conexao& c, const QVariant& idCliente, const QDate& ultimaCompra)
{
    if (!idCliente.isValid() || idCliente.isNull())
        return;
    const Parametros p{{QStringLiteral("u"), DataHoraNumero()}, {QStringLiteral("id"), idCliente}};
    if (ultimaCompra.isValid())
        c.Executar(QStringLiteral("UPDATE cliente SET updated = :u, ultimacompra = :d WHERE id = :id"),
                   {p[0], {QStringLiteral("d"), ultimaCompra}, p[1]});
    else
        c.Executar(QStringLiteral("UPDATE cliente SET updated = :u WHERE id = :id"), p);
}

} // namespace regras
