#pragma once
// The named widgets forms are built from. The object name is how tests, style sheets and bindings find a
// widget, so every builder takes one; an empty hint sets no tooltip.
#include <QDialogButtonBox>
#include <QScrollArea>
#include <QString>

#include <initializer_list>
#include <utility>

class QAbstractButton;
class QIcon;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

QPushButton* Botao(const QString& texto, const QString& nome, QWidget* pai, const QString& dica = {});
// A button Enter never presses: for forms where Enter moves to the next field or confirms elsewhere.
QPushButton* BotaoSemEnter(const QString& texto, const QString& nome, QWidget* pai, const QString& dica = {});
// A button whose action deletes, reverses or overwrites ("Excluir", "Estornar", "Restaurar"): never a form's
// default, and Enter never presses it, so a hurried Enter does no harm. Marked with the property "destrutivo".
QPushButton* BotaoDestrutivo(const QString& texto, const QString& nome, QWidget* pai, const QString& dica = {});
// A command button with an 18-pixel icon (none when `icone` is null) and the hand cursor; Enter never presses it.
QPushButton* BotaoComIcone(const QString& texto, const QIcon& icone, const QString& nome, QWidget* pai);
// A button with an 18 px picture drawn from an SVG resource (none for an empty path).
QPushButton* BotaoSvg(const QString& texto, const QString& icone, const QString& nome, QWidget* pai);

// A record navigator's move button shows a picture instead of "|<", "<", ">", ">|". The step's name
// ("Primeiro", "Anterior", "Próximo", "Último") is its accessible name, and its tooltip when it has none.
enum class PassoNavegador { Primeiro, Anterior, Proximo, Ultimo };
void BotaoNavegador(QAbstractButton* b, PassoNavegador passo);

QLabel* Rotulo(const QString& texto, const QString& nome, QWidget* pai, Qt::TextFormat formato = Qt::AutoText);
// A label shown as typed (no rich text).
QLabel* TextoSimples(const QString& texto, const QString& nome, QWidget* pai);
// A label whose text wraps at the width its layout gives it.
QLabel* RotuloQuebra(const QString& texto, const QString& nome, QWidget* pai);

QLineEdit* Edit(const QString& nome, QWidget* pai);

// A column of controls that scrolls up and down when its window is too short for it, and is as wide as the
// controls need with room for the scroll bar.
class AreaRolavel : public QScrollArea {
    Q_OBJECT
public:
    AreaRolavel(QWidget* conteudo, QWidget* pai);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
};

// A dialog's row of closing buttons, placed in the platform's order for their roles. Each button keeps its
// name, caption, shortcut and default; the box makes its first AcceptRole button the default only when the
// dialog has none, so a dialog whose Enter must press nothing gives that button another role.
QDialogButtonBox* CaixaBotoes(QWidget* pai, std::initializer_list<std::pair<QPushButton*, QDialogButtonBox::ButtonRole>> botoes);

// Stored texts and messages break lines with "\r\n" or "\r"; a label or a text view wants "\n".
QString QuebrasParaTela(QString texto);
