#pragma once
// The main window's building blocks: a metro tile (picture, caption, hover and pressed colours) and a
// clickable picture that may swap to a highlighted one under the mouse.
#include "common/ui/ImagemSvg.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QString>

class QHBoxLayout;

class TLadrilho : public QFrame {
    Q_OBJECT
public:
    TLadrilho(const QString& legenda, const QString& icone, const QColor& cor, QWidget* pai = nullptr);

    void setSubLegenda(const QString& t) { m_subLegenda = t; update(); }
    void setCorLegenda(const QColor& c) { m_corLegenda = c; update(); }
    // An unavailable tile is dimmed and ignores clicks; its tooltip says why.
    void setDisponivel(bool d);
    bool disponivel() const { return m_disponivel; }
    const QString& legenda() const { return m_legenda; }
    // A small badge shown at the top right corner (a counter disc, an indicator picture).
    void adicionarSelo(QWidget* selo);

    static inline const QColor kCorSobre = QColor(0x00, 0xBC, 0xF2);
    static inline const QColor kCorPressionado = QColor(0x74, 0xA3, 0xB0);

Q_SIGNALS:
    void clicado();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QString m_legenda, m_subLegenda, m_icone;
    QColor m_cor, m_corLegenda = Qt::white;
    bool m_sobre = false, m_pressionado = false, m_disponivel = true;
    QHBoxLayout* m_selos;
};

class TImagemBotao : public QLabel {
    Q_OBJECT
public:
    TImagemBotao(const QString& icone, const QSize& tamanho, QWidget* pai = nullptr, const QString& iconeSobre = {});

Q_SIGNALS:
    void clicado();

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QPixmap m_normal, m_sobre;
};

// A label that reports clicks (the task counter, the captions of the title bar).
class TRotuloClicavel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
Q_SIGNALS:
    void clicado();
protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// A one-line label that gives up width when its window is narrow: the text is shortened with an ellipsis
// instead of pushing the controls beside it out of the window. text() keeps the whole text.
class TRotuloElidido : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;
protected:
    void paintEvent(QPaintEvent* e) override;
};
