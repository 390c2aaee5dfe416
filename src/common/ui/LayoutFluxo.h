#pragma once
// A row of controls that wraps onto the next line when its window is too narrow for all of them, instead of
// widening the window past the screen. Items added with Qt::AlignRight sit at the right end of their line.
#include <QLayout>
#include <QList>

class LayoutFluxo : public QLayout {
    Q_OBJECT
public:
    explicit LayoutFluxo(QWidget* pai = nullptr);
    ~LayoutFluxo() override;

    using QLayout::addWidget;
    void addWidget(QWidget* w, Qt::Alignment alinhamento);
    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_itens.size()); }
    QLayoutItem* itemAt(int i) const override { return m_itens.value(i); }
    QLayoutItem* takeAt(int i) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largura) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& r) override;

private:
    int espaco() const;
    // Places the items in `r` (or only measures); the height used.
    int arrumar(const QRect& r, bool aplicar) const;

    QList<QLayoutItem*> m_itens;
};
