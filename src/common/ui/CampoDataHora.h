#pragma once
// The one date field and the one time field of every form. They take typing as Brazilian users type:
// "15122026" or "15/12/2026", "1400" or "14:00"; a complete value is shown at once as "15/12/2026" or "14:00".
// The date field also has its calendar. A half-typed or impossible value ("1512", "31/02/2026", "25:00") stays
// as typed, is marked when the field is left, and reads as no value (`digitacao()` Invalida): the form's own
// check refuses it with its message, and nothing is ever read in its place. Entering the field selects its
// text, so typing replaces it.
#include "common/DataHoraDigitada.h"

#include <QLineEdit>

class QAction;

class CampoDigitado : public QLineEdit {
    Q_OBJECT
public:
    // What the text holds now.
    Digitacao digitacao() const { return ler(text(), nullptr); }
    bool invalido() const { return digitacao() == Digitacao::Invalida; }
    // The message for a half-typed or impossible value (empty when the text is blank or complete).
    QString textoInvalido() const;

Q_SIGNALS:
    // The user typed or picked a complete value, or emptied the field.
    void editado();

protected:
    CampoDigitado(QWidget* pai, const QString& nome);
    // The reading of `texto`; `normal` receives the complete value's shown form.
    virtual Digitacao ler(const QString& texto, QString* normal) const = 0;
    // A complete value the user may still be extending ("14h" before "14h30") waits for the field to be left.
    virtual bool podeCrescer(const QString& texto) const { return false; }
    virtual QString mensagemInvalida(const QString& texto) const = 0;
    // Shows a value set by the program: no mark, no signal.
    void mostrar(const QString& normal);
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void aoDigitar(const QString& texto);
    void marcar(bool invalido);
};

class CampoData : public CampoDigitado {
    Q_OBJECT
public:
    // Without `calendario` the owner offers the calendar itself (abrirCalendario).
    explicit CampoData(QWidget* pai = nullptr, const QString& nome = {}, bool calendario = true);
    // The date shown; invalid when blank, half typed or impossible.
    QDate data() const;
    // Shows `d` (blank for an invalid date); not a user edit.
    void definirData(const QDate& d);
    // The month calendar under the field (starting on Sunday); a picked day is a user edit.
    void abrirCalendario();
    QAction* acaoCalendario() const { return m_acaoCalendario; }

protected:
    Digitacao ler(const QString& texto, QString* normal) const override;
    QString mensagemInvalida(const QString& texto) const override { return TextoDataDigitadaInvalida(texto); }

private:
    QAction* m_acaoCalendario = nullptr;
};

class CampoHora : public CampoDigitado {
    Q_OBJECT
public:
    explicit CampoHora(QWidget* pai = nullptr, const QString& nome = {});
    // The time shown; invalid when blank, half typed or impossible.
    QTime hora() const;
    // Shows `t` as "HH:mm" (blank for an invalid time); not a user edit.
    void definirHora(const QTime& t);

protected:
    Digitacao ler(const QString& texto, QString* normal) const override;
    bool podeCrescer(const QString& texto) const override;
    QString mensagemInvalida(const QString& texto) const override { return TextoHoraDigitadaInvalida(texto); }
};
