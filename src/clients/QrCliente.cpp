#include "clients/QrCliente.h"
#include "data/OpcoesGravacao.h"
#include "data/Regras.h"
#include "common/FuncoesData.h"
#include "common/FuncoesTexto.h"
#include "common/Mensagens.h"
#include "data/DataSet.h"

#include <algorithm>
#include <cmath>

namespace {

// How a column goes into the line.
enum class Forma {
    Armazenado,   // as stored
    Limpo,        // double quotes and ";" removed
    LimpoLinha,   // the same, and without line breaks
    Nome,         // cleaned, then one blank off each end
    Data,         // dd/MM/yyyy, empty when null
};

struct CampoLinha {
    const char* coluna;
    Forma forma;
};

// The order the Android app reads.
constexpr CampoLinha kCampos[kCamposLinhaQrCliente] = {
    {"NOME", Forma::Nome},
    {"CODIGO", Forma::Armazenado},
    {"SEGMENTO", Forma::Armazenado},
    {"SITUACAO", Forma::Armazenado},
    {"CELULAR", Forma::Armazenado},
    {"TELEFONE", Forma::Armazenado},
    {"REDESOCIAL2", Forma::Armazenado},
    {"ENDERECO", Forma::Limpo},
    {"ENDNUMERO", Forma::Limpo},
    {"ENDCOMPLEMENTO", Forma::Limpo},
    {"BAIRRO", Forma::Limpo},
    {"CIDADE", Forma::Armazenado},
    {"UF", Forma::Armazenado},
    {"CEP", Forma::Armazenado},
    {"ENDCOBRANCA", Forma::Armazenado},
    {"EMAIL", Forma::LimpoLinha},
    {"TELEFONETRABALHO", Forma::Armazenado},
    {"DATACADASTRO", Forma::Data},
    {"DATANASCIMENTO", Forma::Data},
    {"TIPOPESSOA", Forma::Armazenado},
    {"CPFCNPJ", Forma::Armazenado},
    {"OBSERVACOES", Forma::LimpoLinha},
    {"GUID_CLIENTE", Forma::Armazenado},
};

// CR-LF pairs first (what the previous version stored), then any lone CR or LF, which this version's
// editors store: either would split the line the app reads.
QString semQuebras(QString t)
{
    t.remove(QStringLiteral("\r\n"));
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    return t;
}

QString valorCampo(DataSet& ds, const CampoLinha& c)
{
    Campo f = ds.FieldByName(QLatin1String(c.coluna));
    if (c.forma == Forma::Data) {
        const QDate d = f.isNull() ? QDate() : f.asDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    const QString t = f.asString();
    switch (c.forma) {
    case Forma::Nome: return RetiraEspacosExtremos(LimpaCSV(t));
    case Forma::Limpo: return LimpaCSV(t);
    case Forma::LimpoLinha: return semQuebras(LimpaCSV(t));
    default:
        // A value kept as stored still cannot carry the separator or a line break: the app would read the
        // wrong column from there on.
        return semQuebras(t).remove(QLatin1Char(';'));
    }
}

// The GUID step: a client without one gets it and is saved, so the app and the desktop match the same record.
// It is saved through the client rules (UPDATED stamped, so the phones receive the change) on a row of its
// own, whatever set the QR window walks; the set then shows the stored row.
bool garantirGuid(DataSet& ds)
{
    Campo guid = ds.FieldByName(QStringLiteral("GUID_CLIENTE"));
    if (!guid.isNull() && !guid.asString().trimmed().isEmpty())
        return true;
    static const OpcoesGravacao kUsuario = OpcoesGravacao::Usuario();
    DataSet cliente(ds.conexao(), QStringLiteral("qrGuid"));
    cliente.setSQL(QStringLiteral("SELECT * FROM cliente WHERE id = :ID"));
    cliente.setParametro(QStringLiteral("ID"), ds.FieldByName(QStringLiteral("ID")).value());
    if (ds.conexao()->motor() == Motor::Firebird)
        InstalarRegrasCliente(cliente, &kUsuario);
    try {
        cliente.Open();
        if (cliente.IsEmpty())
            return false;
        cliente.Edit();
        cliente.FieldByName(QStringLiteral("GUID_CLIENTE")).setValue(GerarGUID());
        cliente.Post();
        if (ds.EmEdicao() && !ds.Modificado())
            ds.Cancel();
        if (ds.EmEdicao())
            return true;
        ds.RecarregarLinha();
        return !ds.FieldByName(QStringLiteral("GUID_CLIENTE")).asString().trimmed().isEmpty();
    } catch (const Abortar&) {
        // The save rule said why.
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
    }
    return false;
}

} // namespace

QString LinhaQrCliente(DataSet& ds)
{
    try {
        if (!ds.Active() || ds.IsEmpty()) {
            Msg().erro(QStringLiteral("Não existe registro selecionado para visualização!."));
            return {};
        }
        // The code would carry what is typed but not stored, and the GUID step would save it unchecked.
        if (ds.EmEdicao()) {
            Msg().aviso(QStringLiteral("Confirme ou cancele as alterações!"));
            return {};
        }
        if (!garantirGuid(ds))
            return {};
        QString linha;
        for (const CampoLinha& c : kCampos)
            linha += valorCampo(ds, c) + QLatin1Char(';');
        return linha;
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
        return {};
    }
}
