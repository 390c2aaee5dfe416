#include "common/ui/Widgets.h"
#include "common/ui/ImagemSvg.h"

#include <QCursor>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPushButton* Botao(const QString& texto, const QString& nome, QWidget* pai, const QString& dica)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    if (!dica.isEmpty())
        b->setToolTip(dica);
    return b;
}

QPushButton* BotaoSemEnter(const QString& texto, const QString& nome, QWidget* pai, const QString& dica)
{
    QPushButton* b = Botao(texto, nome, pai, dica);
    b->setAutoDefault(false);
    return b;
}

QPushButton* BotaoDestrutivo(const QString& texto, const QString& nome, QWidget* pai, const QString& dica)
{
    QPushButton* b = BotaoSemEnter(texto, nome, pai, dica);
    b->setDefault(false);
    b->setProperty("destrutivo", true);
    return b;
}

QPushButton* BotaoComIcone(const QString& texto, const QIcon& icone, const QString& nome, QWidget* pai)
{
    QPushButton* b = BotaoSemEnter(texto, nome, pai);
    b->setCursor(Qt::PointingHandCursor);
    if (!icone.isNull()) {
        b->setIcon(icone);
        b->setIconSize(QSize(18, 18));
    }
    return b;
}

QLabel* Rotulo(const QString& texto, const QString& nome, QWidget* pai, Qt::TextFormat formato)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    if (formato != Qt::AutoText)
        l->setTextFormat(formato);
    return l;
}

QLabel* RotuloQuebra(const QString& texto, const QString& nome, QWidget* pai)
{
    QLabel* l = Rotulo(texto, nome, pai);
    l->setWordWrap(true);
    return l;
}

QLineEdit* Edit(const QString& nome, QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

QDialogButtonBox* CaixaBotoes(QWidget* pai, std::initializer_list<std::pair<QPushButton*, QDialogButtonBox::ButtonRole>> botoes)
{
    auto* caixa = new QDialogButtonBox(pai);
    for (const auto& [botao, papel] : botoes)
        caixa->addButton(botao, papel);
    return caixa;
}

QString QuebrasParaTela(QString texto)
{
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto;
}

QLabel* TextoSimples(const QString& texto, const QString& nome, QWidget* pai) { return Rotulo(texto, nome, pai, Qt::PlainText); }

QPushButton* BotaoSvg(const QString& texto, const QString& icone, const QString& nome, QWidget* pai)
{
    return BotaoComIcone(texto, icone.isEmpty() ? QIcon() : QIcon(PixmapSvg(icone, QSize(18, 18), pai->devicePixelRatioF())), nome, pai);
}
