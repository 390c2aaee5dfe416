#include "common/ChavesConfig.h"

namespace {
const ChaveConfig kTabela[] = {
    // rede.ini
    {"rede", "ServerEngine", "TipoConfig", "mono"},
    {"rede", "ServerEngine", "localbdd", ""},
    {"rede", "Config", "DatabaseFB", ""},  // empty: clientes.fdb in the program folder, written back
    {"rede", "Config", "Hostname", ""},
    {"rede", "Config", "Database", ""},
    {"rede", "Config", "UsuarioFB", "SYSDBA"},
    {"rede", "Config", "SenhaFB", "masterkey", true},
    {"rede", "Sincronia", "Autenticacao", "0"},  // "1": the sync server asks for Basic authentication
    {"rede", "Sincronia", "Usuario", ""},
    {"rede", "Sincronia", "Senha", "", true},
    {"rede", "CEP", "Servico", "viacep"},       // "viacep" or "web_cep"
    {"rede", "CEP", "Endereco", ""},            // base address of the web_cep.php service
    {"rede", "CEP", "EnderecoViaCep", ""},      // empty: https://viacep.com.br
    // The update control file (kvg4.INF) the about window checks; http or https only.
    {"rede", "Atualizacao", "Endereco", "https://www.velora.com.br/atualizacao/kvg4.INF"},
    // fenlor.ini
    {"fenlor", "Config", "ocultaInativos", "0"},
    {"fenlor", "Config", "usarnumeroauto", "0"},
    {"fenlor", "Config", "numeroauto", "0"},
    {"fenlor", "Config", "prazoAtende", "60"},
    {"fenlor", "Config", "edtCampo1", "Campo Livre (1)"},
    {"fenlor", "Config", "edtCampo2", "Campo Livre (2)"},
    {"fenlor", "Config", "edtCampo3", "Campo Livre (3)"},
    {"fenlor", "Config", "qrcodeFicha", ""},
    {"fenlor", "Config", "AvisoNovoCliente", ""},
    {"fenlor", "Config", "PastaDocs", ""},
    // The print-option dialog's last choice, one key per calling screen (context).
    {"fenlor", "Config", "SelecaoImpressao40", "opcao1"},
    {"fenlor", "Config", "SelecaoImpressao50", "opcao1"},
    {"fenlor", "Config", "SelecaoImpressao60", "opcao1"},
    {"fenlor", "Config", "SelecaoImpressao70", "opcao1"},
    {"fenlor", "Cadastro", "TipoAtendimento", "Agendamento"},
    {"fenlor", "Cobranca", "FormaPagamento", "Dinheiro"},
    {"fenlor", "Contrato", "ImprimirContratante", ""},
    {"fenlor", "Contrato", "ImprimirTestemunha", ""},
    {"fenlor", "Contrato", "TamanhoFonte", "8"},
    {"fenlor", "Agenda", "ExibeDias", "5"},
    {"fenlor", "Agenda", "DataInicial", ""},
    {"fenlor", "Agenda", "DataFinal", ""},
    // The last period chosen in the period dialog, offered again by the data purge.
    {"fenlor", "Periodo", "DataInicial", ""},
    {"fenlor", "Periodo", "DataFinal", ""},
    {"fenlor", "Periodo", "Selecionado", "0"},
    {"fenlor", "Listagem", "TipoCampo", "0"},
    {"fenlor", "Listagem", "TipoBusca", "0"},
    {"fenlor", "Busca", "historico-1", ""},
    {"fenlor", "Busca", "historico-2", ""},
    {"fenlor", "Busca", "historico-3", ""},
    {"fenlor", "Busca", "historico-4", ""},
    {"fenlor", "Busca", "historico-5", ""},
    {"fenlor", "Busca", "historico-6", ""},
    {"fenlor", "Busca", "historico-7", ""},
    {"fenlor", "Busca", "historico-8", ""},
    {"fenlor", "ListaClientes", "Extensao", "CSV"},
    // The online sign-up: the site the client fills in, and the share addresses the invitation travels by
    // (http or https; the text, and for Telegram the site, go into their query keys percent-encoded).
    {"fenlor", "CadastroOnline", "Site", "https://www.velora.com.br/cadastro"},
    {"fenlor", "CadastroOnline", "WhatsApp", "https://wa.me/?text="},
    {"fenlor", "CadastroOnline", "Telegram", "https://t.me/share/url?url=&text="},
    {"fenlor", "Perfil", "TipoPessoa", "0"},
    // Static Pix charge of an installment: the receiver's key, its kind and the names the payer's bank shows.
    {"fenlor", "Pix", "Chave", ""},
    {"fenlor", "Pix", "TipoChave", ""},   // "cpf", "cnpj", "email", "telefone" or "aleatoria"
    {"fenlor", "Pix", "Recebedor", ""},
    {"fenlor", "Pix", "Cidade", ""},
    {"fenlor", "Backup", "Disco", "0"},
    {"fenlor", "Backup", "Pasta", ""},
    {"fenlor", "FTP", "IP", "192.168.0.100"},
    {"fenlor", "FTP", "Porta", ""},             // empty or not a number: 51042
    // The Android app's FTP server: user and password as set in the app, passive mode ("0": active), and the
    // seconds the transfer waits for a connection, a reply or data before it gives up.
    {"fenlor", "FTP", "Usuario", ""},
    {"fenlor", "FTP", "Senha", "", true},
    {"fenlor", "FTP", "Passivo", "1"},
    {"fenlor", "FTP", "TempoLimite", "30"},
};
}

std::span<const ChaveConfig> TabelaConfiguracoes() { return kTabela; }

const ChaveConfig* BuscaChaveConfig(const QString& arquivo, const QString& secao, const QString& chave)
{
    for (const ChaveConfig& c : kTabela)
        if (arquivo.compare(QLatin1String(c.arquivo), Qt::CaseInsensitive) == 0
            && secao.compare(QLatin1String(c.secao), Qt::CaseInsensitive) == 0
            && chave.compare(QLatin1String(c.chave), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

bool ChaveSecreta(const QString& arquivo, const QString& secao, const QString& chave)
{
    const ChaveConfig* c = BuscaChaveConfig(arquivo, secao, chave);
    return c && c->secreta;
}
