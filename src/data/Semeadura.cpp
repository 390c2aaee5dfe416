/*
 * Supplies the rows a new database is seeded with: the names of the initial task kinds and the
 * message templates as (type, text) pairs. Each function builds and returns a new list on every
 * call, so a caller may change its copy freely.
 */
#include "data/Semeadura.h"

QStringList TiposDeTarefaIniciais()
{
    // Three task kinds, returned in this order.
    return {QStringLiteral("Pagar conta"), QStringLiteral("Controlar estoque"), QStringLiteral("Enviar propaganda")};
}

QVector<std::pair<QString, QString>> MensagensIniciais()
{
    // Eleven templates, kept in the listed order. The first of each pair is a short lowercase key,
    // each one different from the others, and the second is the full text.
    return {
        {QStringLiteral("promoção"), QStringLiteral("Hoje temos uma oferta especial apenas para nossos melhores e mais fiéis clientes.")},
        {QStringLiteral("aniversário"), QStringLiteral("Desejamos a você muita paz, alegria, saúde e prosperidade neste dia especial. Feliz aniversário!")},
        {QStringLiteral("felicitações"), QStringLiteral("Sabemos que hoje é uma data especial para você e desejamos muita felicidade e prosperidade neste dia.")},
        {QStringLiteral("agradecimento"), QStringLiteral("Queremos expressar nossa gratidão pela sua lealdade e confiança em nossos produtos e serviços.")},
        {QStringLiteral("novo cliente"), QStringLiteral("Queremos lhe dar as boas-vindas e dizer que estamos muito felizes em ter você como nosso cliente.")},
        {QStringLiteral("cobrança"), QStringLiteral("Este é um lembrete de que seu pagamento ainda não foi confirmado. Por favor, entre em contato conosco.")},
        {QStringLiteral("convite"), QStringLiteral("Convidamos você a participar do nosso próximo evento. Será uma oportunidade incrível de aprender e fazer network.")},
        {QStringLiteral("lembrete"), QStringLiteral("Olá, passando para lembrar que você tem um atendimento agendado conosco. Por favor, confirme sua presença.")},
        {QStringLiteral("suporte"), QStringLiteral("Não hesite em entrar em contato sempre que precisar de assistência ou suporte. Estamos sempre prontos para lhe ajudar.")},
        {QStringLiteral("feedback"), QStringLiteral("Agradecemos por compartilhar seu feedback conosco. Todo comentário, sugestão e avaliação nos ajuda a promover melhorias.")},
        {QStringLiteral("relacionamento"), QStringLiteral("Acreditamos em relacionamentos sólidos e duradouros e somos gratos por você ser parte da nossa família de clientes.")},
    };
}
