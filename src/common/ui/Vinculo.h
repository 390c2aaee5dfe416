#pragma once
// Binds a form's controls to fields of the shared datasets: each control shows its field of the current
// row and follows the row as it moves or changes; what the user enters goes into the field, starting an
// edit when the set holds a row (an empty set is never edited by typing). The keys of the forms live here
// too: Enter moves to the next control (MudaCampoEnter), list controls take no typed characters and move
// on with Enter (BloqueiaDigita).
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class CampoData;
class CampoHora;
class DataSet;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QWidget;

enum class Caixa { Normal, Maiusculas, Minusculas };

class Vinculo : public QObject {
    Q_OBJECT
public:
    explicit Vinculo(QObject* parent = nullptr) : QObject(parent) {}

    void ligar(QLineEdit* w, DataSet* ds, const QString& campo, Caixa caixa = Caixa::Normal, int limite = 0);
    // A list that shows the stored text; a stored value not in the list is still shown.
    void ligar(QComboBox* w, DataSet* ds, const QString& campo);
    void ligar(QCheckBox* w, DataSet* ds, const QString& campo, const QString& marcado = QStringLiteral("True"),
               const QString& desmarcado = QStringLiteral("False"));
    // Radio buttons: the checked one's value is stored; a value no button has leaves all unchecked.
    void ligar(QButtonGroup* g, DataSet* ds, const QString& campo, const QStringList& valores);
    // Typed dates and times: a complete value (or a blank) goes into the field as it is typed; a half-typed
    // or impossible one stays in the control, the field keeps its value, and conferirDigitacao refuses it.
    void ligar(CampoData* w, DataSet* ds, const QString& campo);
    void ligar(CampoHora* w, DataSet* ds, const QString& campo);
    void ligar(QSpinBox* w, DataSet* ds, const QString& campo);
    void ligar(QDoubleSpinBox* w, DataSet* ds, const QString& campo);
    void ligar(QPlainTextEdit* w, DataSet* ds, const QString& campo, int limite = 0);

    // Shows every control's field again (after the lists of a combo were swapped, say).
    void atualizar();

    // Before a row of `ds` is saved: false, with the error box and the focus on the control, while a date or
    // time control of that row holds a half-typed or impossible value that never reached its field.
    bool conferirDigitacao(const DataSet* ds);

    // Run after a user change went into a field.
    std::function<void(DataSet*, const QString& campo)> aoAlterar;

    // Enter moves on; installed on edits, date, time and check boxes.
    static void MudaCampoEnter(QWidget* w);
    // Typed characters are swallowed, Enter moves on; installed on list controls.
    static void BloqueiaDigita(QWidget* w);
    // The zero date (30/12/1899) older rows hold for "no date": a date field shows it blank.
    static QDate DataVazia();
    // Makes the pages holding `w` current (tabs, stacked pages) and gives it the focus.
    static void MostrarControle(QWidget* w);

private:
    struct Ligacao {
        QPointer<QObject> controle;
        DataSet* ds;
        QString campo;
        std::function<void()> mostrar;
    };
    void adicionar(QObject* w, DataSet* ds, const QString& campo, std::function<void()> mostrar);
    void observar(DataSet* ds);
    void atualizar(DataSet* ds);
    // The field is writable now (starting an edit if needed); false for an empty or closed set.
    bool preparar(DataSet* ds);
    void gravar(DataSet* ds, const QString& campo, const QVariant& valor);

    QVector<Ligacao> m_ligacoes;
    QVector<DataSet*> m_observados;
    int m_mostrando = 0;   // controls being filled from the data: their change signals are not user input
};
