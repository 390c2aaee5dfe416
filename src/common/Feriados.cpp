/*
 * Finds the commemorative names that belong to a date. Some come from a compiled-in table of fixed
 * month-day entries, others from rules counted from Easter Sunday and from the second Sundays of
 * May and August. DatasComemorativas binary-searches the fixed table, whose order and size are
 * checked at compile time. FeriadosMoveis parses the date text, computes that year's Easter with
 * DomingoDePascoa and the second Sundays with SegundoDomingo, and tests each rule in turn. Nothing
 * is cached: every call recomputes from its arguments, so the functions may be called in any
 * order.
 */
#include "common/Feriados.h"
#include "common/Formatos.h"

#include <algorithm>
#include <iterator>

namespace {

// One fixed-date entry: month 1..12, day 1..31, and a null-terminated UTF-16 literal holding one
// or more names separated by CR LF. The pointer refers to a string literal with static storage, so
// entries own nothing and the table can be constexpr.
struct DataFixa {
    int mes;
    int dia;
    const char16_t* nomes;
};

// Sorted by month and day; the names are stored exactly as shown, trailing blanks included.
constexpr DataFixa kDatasFixas[] = {
    {1, 1, u"Ano Novo\r\nDia da Confraternização Universal"},
    {1, 3, u"Dia do Juiz de Menores"},
    {1, 4, u"Dia da Abreugrafia\r\nDia do Hemofílico"},
    {1, 6, u"Dia dos Santos Reis Magos\r\nDia da Gratidão\r\nDia do Mensageiro"},
    {1, 7, u"Dia da Liberdade de Cultos\r\nDia do Leitor"},
    {1, 8, u"Dia Nacional da Fotografia\r\nDia Nacional do Fotógrafo\r\nDia do Repórter Fotográfico"},
    {1, 9, u"Dia do Fico\r\nDia do Astronauta"},
    {1, 12, u"Dia do Contador"},
    {1, 14, u"Dia Mundial do Enfermo\r\nDia do Treinador de Futebol"},
    {1, 15, u"Dia Mundial do Compositor"},
    {1, 16, u"Dia do Cortador de Cana-de-Açúcar"},
    {1, 18, u"Dia Internacional do Riso"},
    {1, 20, u"Dia do Farmacêutico\r\nDia de São Sebastião\r\nDia Mundial do Queijo"},
    {1, 21, u"Dia Mundial da Religião"},
    {1, 22, u"Dia do Senado"},
    {1, 24, u"Dia Nacional do Aposentado\r\nDia Nacional da Previdência Social"},
    {1, 25, u"Dia do Carteiro\r\nDia da Criação dos Correios do Brasil\r\nDia do Mercador"},
    {1, 27, u"Dia do Orador"},
    {1, 28, u"Dia do Portuário\r\nDia do Comércio Exterior\r\nDia Mundial do Hanseniano"},
    {1, 29, u"Dia da Hospitalidade"},
    {1, 30, u"Dia da Saudade\r\nDia Nacional dos Quadrinhos\r\nDia da Não-Violência e da Paz"},
    {1, 31, u"Dia Mundial do Mágico\r\nDia da Solidariedade"},
    {2, 1, u"Dia do Publicitário"},
    {2, 2, u"Dia do Agente Fiscal"},
    {2, 4, u"Dia Mundial de Luta contra o Câncer"},
    {2, 5, u"Dia do Datiloscopista"},
    {2, 7, u"Dia Nacional do Gráfico"},
    {2, 10, u"Dia do Atleta Profissional"},
    {2, 11, u"Dia do Zelador\r\nDia Mundial do Enfermo"},
    {2, 14, u"Dia da Amizade"},
    {2, 16, u"Dia do Repórter"},
    {2, 17, u"Dia Mundial do Gato"},
    {2, 19, u"Dia do Esportista\r\nDia do Esporte"},
    {2, 21, u"Dia Nacional do Naturismo"},
    {2, 23, u"Dia do Rotary Club e do Rotariano\r\nDia do Boticário\r\nDia do Surdo-Mudo"},
    {2, 27, u"Dia do Agente Fiscal da Receita Federal\r\nDia Nacional do Livro Didático"},
    {3, 1, u"Dia Mundial do Direito do Consumidor"},
    {3, 2, u"Dia Nacional do Turismo"},
    {3, 3, u"Dia do Metereologista"},
    {3, 4, u"Dia Mundial da Oração"},
    {3, 5, u"Dia do Filatelista\r\nDia da Integração Cooperativista"},
    {3, 7, u"Dia do Fuzileiro Naval\r\nDia Mundial de Prece"},
    {3, 8, u"Dia Internacional da Mulher"},
    {3, 10, u"Dia do Telefone\r\nDia do Sogro"},
    {3, 12, u"Dia da Biblioteca\r\nDia da Bibliotecário"},
    {3, 14, u"Dia Nacional da Poesia\r\nDia do Vendedor de Livros\r\nDia Nacional dos Animais"},
    {3, 15, u"Dia da Escola\r\nDia Internacional da Defesa do Consumidor"},
    {3, 17, u"Dia Internacional do Maritimo"},
    {3, 19, u"Dia do Carpinteiro\r\nDia do Marceneiro\r\nDia de São José"},
    {3, 20, u"Início do Outono\r\nDia da Terra"},
    {3, 21, u"Dia Internacional da Síndrome de Down\r\nDia Mundial das Florestas\r\nDia Mundial da Infância"},
    {3, 22, u"Dia Mundial da Água"},
    {3, 23, u"Dia Mundial da Metereologia\r\nDia Mundial do Meteorologista"},
    {3, 26, u"Dia do Cacau"},
    {3, 27, u"Dia Mundial do Teatro\r\nDia do Circo\r\nDia do Ator"},
    {3, 28, u"Dia do Diagramador\r\nDia do Revisor"},
    {3, 31, u"Dia da Integração Nacional\r\nDia Mundial do Backup"},
    {4, 1, u"Dia da Mentira"},
    {4, 2, u"Dia Internacional do Livro\r\nDia Mundial da Conscientização do Autismo"},
    {4, 5, u"Dia dos Filhos"},
    {4, 7, u"Dia Mundial da Saúde\r\nDia do Jornalista"},
    {4, 8, u"Dia Mundial de Combate ao Câncer\r\nDia do Correio"},
    {4, 9, u"Dia Nacional do Aço"},
    {4, 11, u"Dia do Prefeito"},
    {4, 12, u"Dia do Obstetra\r\nDia Nacional do Humorista"},
    {4, 13, u"Dia do Hino Nacional Brasileiro\r\nDia dos Jovens\r\nDia do Office-Boy\r\nDia do Beijo"},
    {4, 14, u"Dia Pan-Americano\r\nDia Mundial do Café"},
    {4, 15, u"Dia Mundial do Desenhista\r\nDia da Conservação do Solo"},
    {4, 18, u"Dia Nacional do Livro Infantil\r\nDia do Radioamador"},
    {4, 19, u"Dia do Índio\r\nDia do Exército Brasileiro\r\nDia da Juventude"},
    {4, 20, u"Dia do Diplomata"},
    {4, 21, u"Tiradentes\r\nDia do Policial Civil e Militar"},
    {4, 22, u"Descobrimento do Brasil\r\nDia Mundial do Planeta Terra\r\nDia da Aviação de Caça\r\nDia da Comunidade Luso-brasileira"},
    {4, 23, u"Dia Mundial do Escoteiro\r\nDia de São Jorge"},
    {4, 24, u"Dia do Agente de Viagem\r\nDia Internacional do Jovem Trabalhador"},
    {4, 25, u"Dia do Contabilista"},
    {4, 26, u"Dia do Goleiro"},
    {4, 27, u"Dia do Sacerdote\r\nDia da Empregada Doméstica"},
    {4, 28, u"Dia da Educação\r\nDia da Sogra"},
    {4, 30, u"Dia do Ferroviário\r\nDia Nacional da Mulher"},
    {5, 1, u"Dia Mundial do Trabalho\r\nDia da Literatura Brasileira "},
    {5, 2, u"Dia Nacional do Ex-combatente"},
    {5, 3, u"Dia do Sertanejo\r\nDia do Parlamento"},
    {5, 4, u"Dia de Star Wars"},
    {5, 5, u"Dia Nacional das Comunicações"},
    {5, 6, u"Dia do Cartógrafo"},
    {5, 7, u"Dia do Oftalmologista\r\nDia do Silêncio"},
    {5, 8, u"Dia do Artista Plástico\r\nDia do Pintor\r\nDia Mundial da Cruz Vermelha"},
    {5, 10, u"Dia da Cavalaria\r\nDia do Campo"},
    {5, 12, u"Dia da Enfermagem\r\nDia do Enfermeiro"},
    {5, 13, u"Abolição da Escravatura\r\nDia do Automóvel\r\nDia da Estrada de Rodagem"},
    {5, 14, u"Dia Continental do Seguro"},
    {5, 15, u"Dia do Assistente Social\r\nDia Internacional da Família"},
    {5, 16, u"Dia do Gari"},
    {5, 17, u"Dia Internacional das Telecomunicações\r\nDia do Entregador"},
    {5, 18, u"Dia das Raças Indígenas da América\r\nDia Internacional dos Museus\r\nDia Nacional de Combate ao Abuso e Exploração Sexual de Crianças e Adolescentes\r\nDia do Vidraceiro"},
    {5, 19, u"Dia Mundial dos Meios de Comunicação Social"},
    {5, 20, u"Dia do Comissário de Menores\r\nDia do Pedagogo"},
    {5, 21, u"Dia da Língua Nacional"},
    {5, 22, u"Dia do Apicultor\r\nDia do Abraço"},
    {5, 24, u"Dia da Infantaria\r\nDia do Vestibulando\r\nDia do Detento\r\nDia Mundial das Comunicações Sociais"},
    {5, 25, u"Dia do Trabalhador Rural\r\nDia do Industrial\r\nDia Nacional da Adoção\r\nDia do Orgulho Nerd"},
    {5, 26, u"Dia do Revendedor Lotérico"},
    {5, 27, u"Dia do Profissional Liberal"},
    {5, 28, u"Dia do Ceramista"},
    {5, 29, u"Dia do Geógrafo\r\nDia do Estatístico"},
    {5, 31, u"Dia do Comissário de Bordo"},
    {6, 2, u"Dia da Comunidade Italiana"},
    {6, 3, u"Dia do Escrevente de Cartório\r\nDia Internacional do Administrador de Pessoal\r\nDia do Profissional de RH\r\nDia Mundial da Bicicleta"},
    {6, 4, u"Dia Mundial contra a Agressão Infantil"},
    {6, 5, u"Dia Mundial da Ecologia e do Meio Ambiente"},
    {6, 7, u"Dia da Liberdade de Imprensa"},
    {6, 8, u"Dia do Citricultor"},
    {6, 9, u"Dia Nacional de José de Anchieta\r\nDia do Porteiro\r\nDia do Tênis e do Tenista"},
    {6, 10, u"Dia da Artilharia\r\nDia da Raça"},
    {6, 11, u"Dia da Marinha Brasileira\r\nDia do Educador Sanitarísta"},
    {6, 12, u"Dia dos Namorados\r\nDia do Correio Aéreo Nacional"},
    {6, 13, u"Santo Antônio\r\nDia do Turista"},
    {6, 14, u"Dia da Liberdade de Pensamento\r\nDia Mundial do Doador de Sangue"},
    {6, 16, u"Dia do Trabalhador da Industria de Construção"},
    {6, 18, u"Dia do Químico\r\nDia do Imigrante Japonês"},
    {6, 19, u"Dia do Cinema Brasileiro"},
    {6, 20, u"Dia do Vigilante\r\nDia do Revendedor"},
    {6, 21, u"Início do Inverno\r\nDia da Mídia"},
    {6, 23, u"Dia do Migrante"},
    {6, 24, u"São João"},
    {6, 25, u"Dia do Imigrante"},
    {6, 26, u"Dia Internacional contra o Abuso de Drogas"},
    {6, 27, u"Dia Nacional do Progresso"},
    {6, 29, u"São Pedro\r\nDia da Telefonista\r\nDia do Pescador"},
    {7, 1, u"Dia do Bancário\r\nDia Mundial da Arquitetura"},
    {7, 2, u"Dia Nacional do Bombeiro"},
    {7, 3, u"Dia do Juiz de Paz\r\nDia Nacional de Combate à Discriminação Racial"},
    {7, 4, u"Dia Internacional do Cooperativismo\r\nDia do Operador de Telemarketing"},
    {7, 5, u"Dia da Fundação do Exército da Salvação\r\nDia de Nossa Senhora da Boa Viagem, Padroeira dos Navegantes"},
    {7, 7, u"Dia do Voluntário Social\r\nDia Mundial do Chocolate"},
    {7, 8, u"Dia do Panificador"},
    {7, 9, u"Dia do Protético"},
    {7, 10, u"Dia Mundial da Lei\r\nDia da Pizza"},
    {7, 11, u"Dia Nacional dos Trabalhadores em Serviços Telefônicos"},
    {7, 12, u"Dia do Engenheiro Florestal"},
    {7, 13, u"Dia Mundial do Rock\r\nDia dos Cantores/Compositores Sertanejos\r\nDia do Engenheiro Sanitarista"},
    {7, 14, u"Dia Internacional da Liberdade\r\nDia Mundial do Hospital"},
    {7, 15, u"Dia Internacional do Homem"},
    {7, 16, u"Dia do Comerciante"},
    {7, 17, u"Dia de Proteção à Floresta\r\nDia Mundial do Emoji"},
    {7, 18, u"Dia Nacional do Trovador\r\nDia dos Veteranos de Guerra"},
    {7, 19, u"Dia do Futebol\r\nDia da Caridade"},
    {7, 20, u"Dia Internacional da Amizade\r\nDia do Amigo"},
    {7, 21, u"Dia Internacional do Trabalhador Doméstico (ONU)"},
    {7, 22, u"Dia do Cantor Lírico"},
    {7, 23, u"Dia do Guarda Rodoviário"},
    {7, 24, u"Dia do Calouro"},
    {7, 25, u"Dia do Escritor\r\nDia do Motorista\r\nDia do Taxista"},
    {7, 26, u"Dia da Vovó"},
    {7, 27, u"Dia Nacional de Prevenção de Acidentes de Trabalho\r\nDia do Motociclista\r\nDia do Pediatra"},
    {7, 28, u"Dia do Agricultor"},
    {7, 29, u"Dia do Hoteleiro"},
    {8, 1, u"Dia do Selo Postal Brasileiro\r\nDia do Cerealista"},
    {8, 3, u"Dia do Tintureiro"},
    {8, 4, u"Dia do Sacerdote"},
    {8, 5, u"Dia Nacional da Saúde\r\nDia da Cerveja"},
    {8, 8, u"Dia do Pároco\r\nDia Internacional do Gato"},
    {8, 11, u"Dia do Advogado\r\nDia do Garçom\r\nDia do Estudante"},
    {8, 12, u"Dia Nacional das Artes"},
    {8, 13, u"Dia do Economista\r\nDia do Pensamento\r\nDia do Canhoto"},
    {8, 14, u"Dia do Cardiologista"},
    {8, 15, u"Dia da Informática\r\nDia do Solteiro\r\nDia da Gestante"},
    {8, 17, u"Dia do Patrimônio Histórico\r\nDia do Pão de Queijo"},
    {8, 18, u"Dia do Estagiário"},
    {8, 19, u"Dia Mundial da Fotografia\r\nDia Mundial do Fotógrafo\r\nDia Nacional do Ciclista\r\nDia do Ator"},
    {8, 20, u"Dia do Maçom"},
    {8, 21, u"Dia da Habitação"},
    {8, 22, u"Dia Internacional do Folclore\r\nDia do Supervisor da Educação"},
    {8, 24, u"Dia da Infância\r\nDia do Artista"},
    {8, 25, u"Dia do Soldado\r\nDia do Feirante"},
    {8, 27, u"Dia do Corretor de Imóveis\r\nDia Nacional do Psicólogo"},
    {8, 28, u"Dia Nacional do Bancário\r\nDia do Avicultor"},
    {8, 29, u"Dia Nacional do Combate ao Fumo"},
    {8, 31, u"Dia do Nutricionista\r\nDia do Catequista"},
    {9, 1, u"Início da Semana da Pátria\r\nDia do Profissional de Educação Física"},
    {9, 2, u"Dia do Repórter Fotográfico\r\nDia do Florista"},
    {9, 3, u"Dia Nacional do Biólogo"},
    {9, 4, u"Dia do Guarda Civil\r\nDia do Serventuário"},
    {9, 5, u"Dia da Amazônia\r\nDia do Oficial de Justiça\r\nDia do Irmão"},
    {9, 6, u"Dia do Barbeiro\r\nDia do Cabeleireiro\r\nDia do Alfaiate"},
    {9, 7, u"Independência do Brasil"},
    {9, 8, u"Dia Mundial da Alfabetização"},
    {9, 9, u"Dia do Veterinário\r\nDia do Administrador de Empresas\r\nDia do Cachorro-Quente"},
    {9, 10, u"Dia Nacional da Imprensa\r\nDia do Brigadeiro"},
    {9, 13, u"Dia do Agrônomo\r\nDia da Cachaça"},
    {9, 14, u"Dia da Cruz\r\nDia do Frevo"},
    {9, 15, u"Dia do Cliente"},
    {9, 16, u"Dia Internacional da Preservação da Camada de Ozônio\r\nDia Nacional do Caminhoneiro"},
    {9, 17, u"Dia do Transportador Rodoviário de Carga"},
    {9, 18, u"Dia dos Símbolos Nacionais\r\nDia do Perdão\r\nDia da TV Brasileira"},
    {9, 19, u"Dia do Comprador"},
    {9, 20, u"Dia do Funcionário Municipal\r\nDia do Gaúcho\r\nDia do Baterista"},
    {9, 21, u"Dia da Árvore\r\nDia do Radialista\r\nDia do Fazendeiro"},
    {9, 22, u"Início da Primavera\r\nDia do Técnico Agropecuário\r\nDia dos Amantes\r\nDia Mundial sem Carro"},
    {9, 23, u"Dia do Técnico Industrial\r\nDia do Sorvete\r\nDia dos Filhos"},
    {9, 24, u"Dia do Soldador\r\nDia do Rádio"},
    {9, 25, u"Dia Nacional do Trânsito\r\nDia Internacional do Farmacêutico"},
    {9, 26, u"Dia Internacional das Relações Públicas\r\nDia do Surdo"},
    {9, 27, u"Dia Mundial do Turismo\r\nDia de São Cosme e São Damião\r\nDia do Encanador"},
    {9, 28, u"Dia da Lei do Ventre Livre"},
    {9, 29, u"Dia do Petróleo\r\nDia do Anunciante"},
    {9, 30, u"Dia da Secretária\r\nDia do Jornaleiro"},
    {10, 1, u"Dia Internacional do Vendedor\r\nDia Internacional da Música\r\nDia do Vereador\r\nDia Mundial do Idoso"},
    {10, 3, u"Dia Mundial do Dentista"},
    {10, 4, u"Dia Mundial dos Animais e da Natureza\r\nDia de São Francisco de Assis\r\nDia do Pastel\r\nDia do Barman"},
    {10, 5, u"Dia da Ave\r\nDia do Empreendedor"},
    {10, 7, u"Dia Nacional do Compositor\r\nDia do Município e do Prefeito"},
    {10, 8, u"Dia do Nordestino"},
    {10, 9, u"Dia do Atletismo"},
    {10, 10, u"Dia do Lions Internacional\r\nDia do Representante Comercial\r\nDia do Empresário Brasileiro"},
    {10, 11, u"Dia da Pessoa com Deficiência Física"},
    {10, 12, u"Nossa Senhora Aparecida\r\nDia das Crianças\r\nDescobrimento da América"},
    {10, 13, u"Dia do Fisioterapeuta"},
    {10, 14, u"Dia Nacional da Pecuária"},
    {10, 15, u"Dia do Professor\r\nDia do Securitário"},
    {10, 16, u"Dia Mundial da Alimentação\r\nDia do Anestesista"},
    {10, 17, u"Dia do Eletricista\r\nDia do Profissional de Propaganda"},
    {10, 18, u"Dia do Médico\r\nDia do Pintor (carro, casa, etc.)"},
    {10, 19, u"Dia do Profissional de TI"},
    {10, 20, u"Dia Internacional do Controlador de Tráfego Aéreo\r\nDia do Poeta"},
    {10, 22, u"Dia Internacional do Radioamador"},
    {10, 23, u"Dia da Aviação Brasileira e do Aviador"},
    {10, 24, u"Dia das Nações Unidas\r\nDia Mundial do Desenvolvimento"},
    {10, 25, u"Dia Nacional do Dentista\r\nDia do Sapateiro"},
    {10, 27, u"Dia Mundial de Oração pela Paz"},
    {10, 28, u"Dia do Funcionário Público\r\nDia de São Judas Tadeu"},
    {10, 29, u"Dia Nacional do Livro"},
    {10, 30, u"Dia do Comerciário\r\nDia do Balconista"},
    {10, 31, u"Dia das Bruxas"},
    {11, 1, u"Dia de Todos os Santos"},
    {11, 2, u"Finados"},
    {11, 4, u"Dia do Inventor\r\nDia da Favela"},
    {11, 5, u"Dia da Ciência e Cultura\r\nDia do Cinema Brasileiro\r\nDia do Escrivão de Polícia"},
    {11, 8, u"Dia Mundial do Urbanismo\r\nDia do Radiologista"},
    {11, 9, u"Dia Nacional do Hoteleiro"},
    {11, 10, u"Dia do Trigo"},
    {11, 11, u"Dia do Diretor de Escola"},
    {11, 12, u"Dia dos Supermercados\r\nDia do Coaching"},
    {11, 13, u"Dia Mundial da Gentileza"},
    {11, 15, u"Proclamação da República"},
    {11, 18, u"Dia do Colecionador"},
    {11, 19, u"Dia da Bandeira\r\nDia do Empreendedorismo Feminino"},
    {11, 20, u"Dia da Consciência Negra"},
    {11, 21, u"Dia da Homeopatia"},
    {11, 22, u"Dia do Músico"},
    {11, 23, u"Dia Nacional de Ação de Graças"},
    {11, 25, u"Dia Internacional do Doador de Sangue"},
    {11, 27, u"Dia Nacional do Combate ao Câncer"},
    {11, 28, u"Dia do Soldado Desconhecido"},
    {11, 30, u"Dia do Síndico\r\nDia do Teólogo"},
    {12, 1, u"Dia Mundial da Luta contra a AIDS\r\nDia do Imigrante\r\nDia do Casal"},
    {12, 2, u"Dia Nacional do Samba\r\nDia Pan-Americano da Saúde"},
    {12, 4, u"Dia Mundial da Propaganda"},
    {12, 8, u"Dia da Imaculada Conceição\r\nDia da Família\r\nDia do Cronista Esportivo"},
    {12, 9, u"Dia Nacional do Fonoaudiólogo"},
    {12, 10, u"Dia Internacional dos Direitos Humanos\r\nDia do Palhaço"},
    {12, 11, u"Dia do Engenheiro"},
    {12, 13, u"Dia de Santa Luzia\r\nDia do Cego\r\nDia da Marinha"},
    {12, 15, u"Dia do Arquiteto\r\nDia do Urbanista\r\nDia do Jardineiro"},
    {12, 16, u"Dia do Reservista"},
    {12, 20, u"Dia do Mecânico"},
    {12, 21, u"Início do Verão\r\nDia do Atleta"},
    {12, 23, u"Dia do Vizinho"},
    {12, 24, u"Dia do Órfão"},
    {12, 25, u"Natal"},
    {12, 26, u"Dia da Lembrança"},
    {12, 28, u"Dia do Salva-vidas"},
    {12, 31, u"Dia de São Silvestre\r\nDia da Esperança"},
};

// Compile-time check for the static_assert below: each entry must come strictly after the previous
// one, by month and then by day.
constexpr bool OrdenadoPorMesDia()
{
    for (std::size_t i = 1; i < std::size(kDatasFixas); ++i) {
        const auto& a = kDatasFixas[i - 1];
        const auto& b = kDatasFixas[i];
        // Equal month and day also fail because of the >=, so no month-day appears twice. That
        // makes the first lower_bound match the only possible match.
        if (a.mes > b.mes || (a.mes == b.mes && a.dia >= b.dia))
            return false;
    }
    return true;
}
// Pins the entry count, so adding or removing a date stops the build until this number is changed
// with it.
static_assert(std::size(kDatasFixas) == 274);
static_assert(OrdenadoPorMesDia(), "the lookup is a binary search");

} // namespace

// Uses only the month and day; the year plays no part, so a date gets the same names every year.
QString DatasComemorativas(const QDate& data)
{
    if (!data.isValid())
        return {};
    // Month times 100 plus day keeps the table's order as a single integer, because a day never
    // reaches 100. For example, 7 September gives 907 and 12 October gives 1012, and 907 < 1012
    // just as 9/7 precedes 10/12.
    const auto chave = data.month() * 100 + data.day();
    // lower_bound finds the first entry whose key is not less than chave. The comparator builds
    // each entry's key the same way, so the search agrees with the order the static_assert proves.
    const auto it = std::lower_bound(std::begin(kDatasFixas), std::end(kDatasFixas), chave,
                                     [](const DataFixa& d, int c) { return d.mes * 100 + d.dia < c; });
    // When the date itself is absent, lower_bound points at the next later entry, so the key must
    // be compared again. Dates with no entry, such as 2 January or 29 February, end here with an
    // empty text; the end() test covers a key beyond the last entry.
    if (it == std::end(kDatasFixas) || it->mes * 100 + it->dia != chave)
        return {};
    // fromUtf16 reads up to the literal's terminator, and the CR LF separators stay in the
    // returned text.
    return QString::fromUtf16(it->nomes);
}

// Gives Easter Sunday as a March or April date. Worked for 2024: c = 20, x = 3, 2024 % 19 = 10, e
// = 139 % 30 = 19, n = 25, d = 2517, then n = 25 - 2542 % 7 + 7 = 31, which is 31 March.
QDate DomingoDePascoa(int ano)
{
    // Knuth's form of the Gregorian computus, integer division throughout.
    const int c = ano / 100;
    // x counts the leap days the Gregorian calendar has dropped relative to the Julian one: 3 for
    // the years 2000..2099, where c = 20.
    const int x = (3 * c + 3) / 4 - 12;
    // e is the epact, the moon's age at the start of the year. It comes from the year's place in
    // the 19-year lunar cycle (ano % 19), the solar correction x and the lunar correction (8c +
    // 13) / 25.
    int e = (11 * (ano % 19) + (8 * c + 13) / 25 - x + 26) % 30;
    // C++ % keeps the sign of the dividend, so a negative sum leaves e below zero; adding 30 puts
    // it back in 0..29.
    if (e < 0)
        e += 30;
    // Epact 24, and epact 25 in the later part of the 19-year cycle (ano % 19 > 10), move up by
    // one, as the computus requires.
    if ((e == 25 && ano % 19 > 10) || e == 24)
        ++e;
    // n is the day of the Paschal full moon, counted from 1 March as March n. A moon before 21
    // March (n <= 20) is taken one lunar month later, since 74 - e equals 44 - e + 30. In 2025, e
    // = 0 gives n = 44, which needs no shift.
    int n = 44 - e;
    if (n <= 20)
        n = 74 - e;
    // d fixes the weekday: (d + n) % 7 is 0 exactly when March n is a Sunday. For 2024, d = 2517
    // and March 25 gives 2542 % 7 = 1, a Monday.
    const int d = 5 * ano / 4 - x - 10;
    // Steps back to the Sunday on or before March n, then one week on. This keeps Easter strictly
    // after the full moon even when the full moon falls on a Sunday: 25 - 1 + 7 = 31 in 2024.
    n = n - (d + n) % 7 + 7;
    // n counts on past 31 March into April, so 2025 ends with n = 51, which is 20 April.
    return n >= 32 ? QDate(ano, 4, n - 31) : QDate(ano, 3, n);
}

QDate SegundoDomingo(int mes, int ano)
{
    const QDate primeiro(ano, mes, 1);
    // A month outside 1..12 makes the first of the month invalid, and the result is an invalid
    // QDate.
    if (!primeiro.isValid())
        return {};
    // Qt numbers Monday 1 to Sunday 7; a month that begins on Sunday has its second Sunday on the 8th.
    const int ateDomingo = (Qt::Sunday - primeiro.dayOfWeek()) % 7;
    // ateDomingo is the number of days from the 1st to the first Sunday (0..6), and 7 more lands
    // on the second Sunday. May 2024 begins on a Wednesday (3): 4 days reach the 5th, then 7 more
    // reach the 12th.
    return primeiro.addDays(ateDomingo + 7);
}

// The date is parsed with the process-wide short-date format, and the year it carries chooses the
// Easter and second Sundays that are tested.
QString FeriadosMoveis(const QString& data, const QString& idioma)
{
    QString nome;
    // The language code must match "PT_BR" exactly, case included; nome is still empty at this
    // point.
    if (idioma != QLatin1String("PT_BR"))
        return nome;
    // Text that does not match the short-date format gives an invalid date and an empty result.
    const QDate dia = QDate::fromString(data, FormatoData());
    if (!dia.isValid())
        return nome;

    // Easter is computed once per call, and each of the other Easter rules is an offset from it
    // through addDays.
    const QDate pascoa = DomingoDePascoa(dia.year());
    // Tested in this order, the last match wins (no two rules meet on one date).
    if (dia == pascoa)
        nome = QStringLiteral("Páscoa");
    // Holy Saturday, Good Friday and Holy Thursday fall 1, 2 and 3 days before Easter.
    if (dia == pascoa.addDays(-1))
        nome = QStringLiteral("Sábado de Aleluia");
    if (dia == pascoa.addDays(-2))
        nome = QStringLiteral("Paixão de Cristo");
    if (dia == pascoa.addDays(-3))
        nome = QStringLiteral("Quinta-Feira Santa");
    // 47 days before Easter is the Tuesday of Carnival: Easter on 31 March 2024 gives 13 February.
    if (dia == pascoa.addDays(-47))
        nome = QStringLiteral("Carnaval");
    // 60 days after Easter is a Thursday: Easter on 31 March 2024 gives 30 May.
    if (dia == pascoa.addDays(60))
        nome = QStringLiteral("Corpus Christi");
    // The second Sundays are computed from the parsed date's year, independently of Easter.
    if (dia == SegundoDomingo(5, dia.year()))
        nome = QStringLiteral("Dia das Mães");
    if (dia == SegundoDomingo(8, dia.year()))
        nome = QStringLiteral("Dia dos Pais");
    // Day 256 of the year is 13 September in a common year and 12 September in a leap year. The
    // fixed names for those dates come only from DatasComemorativas.
    if (dia.dayOfYear() == 256)
        nome = QStringLiteral("Dia do Programador");
    return nome;
}
