#include "billing/ui/CamposParcela.h"
#include "common/DataHoraDigitada.h"
#include "common/Dinheiro.h"
#include "common/ui/CampoDataHora.h"
#include "common/ui/Vinculo.h"
#include "common/Formatos.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

QLineEdit* CriarCampoData(QWidget* pai)
{
    auto* e = new CampoData(pai);
    e->setMaximumWidth(e->minimumWidth() + 8);
    Vinculo::MudaCampoEnter(e);
    return e;
}

QDate DataDoCampo(const QLineEdit* campo)
{
    // A partly typed or impossible date fails here, as a blank one does.
    const DataDigitada r = LerDataDigitada(campo->text());
    return r.estado == Digitacao::Valida ? r.data : QDate();
}

void MostrarData(QLineEdit* campo, const QDate& data)
{
    campo->setText(data.isValid() ? data.toString(FormatoData()) : QString());
}

QLineEdit* CriarCampoValor(QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Digits and separators only; whether they make an amount is decided on confirming.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]{0,16}")), e));
    Vinculo::MudaCampoEnter(e);
    // Leaving the field shows the amount in the format it is stored with.
    QObject::connect(e, &QLineEdit::editingFinished, e, [e] {
        if (const auto c = CentavosDoCampo(e); c && !e->text().trimmed().isEmpty())
            MostrarValor(e, *c);
    });
    return e;
}

std::optional<qint64> CentavosDoCampo(const QLineEdit* campo)
{
    const QString t = campo->text().trimmed();
    if (t.isEmpty())
        return 0;
    return CentavosDeTexto(t);
}

void MostrarValor(QLineEdit* campo, qint64 centavos)
{
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    campo->setText(br.toString(double(centavos) / 100.0, 'f', 2));
}

void MostrarValor(QLineEdit* campo, const QVariant& valor)
{
    MostrarValor(campo, valor.isNull() ? qint64(0) : CentavosDe(valor.toDouble()));
}
