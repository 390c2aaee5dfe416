/*
 * Adapts a DataSet to a Qt table model for the grids. The constructor turns the dataset's signals
 * into the model's reset, insert, remove and change notifications, so the view's rows always match
 * the rows the dataset has fetched so far. More rows come in only when the view scrolls, through
 * canFetchMore and fetchMore. Cells are mapped to dataset columns by field name and shown through
 * formatar. setData puts the dataset on the cell's row, starts an edit and writes the field, and
 * it cancels only an edit it started itself if the write fails.
 */
#include "data/DataSetModel.h"
#include "common/Formatos.h"
#include "common/Mensagens.h"

#include <QLocale>
#include <QSize>

DataSetModel::DataSetModel(DataSet* ds, QVector<ColunaGrade> colunas, QObject* parent)
    : QAbstractTableModel(parent), m_ds(ds), m_colunas(std::move(colunas)), m_todas(m_colunas.isEmpty())
{
    // In the all-fields case the column list is rebuilt inside the reset, because opening or
    // closing the dataset can change its fields; the view is never shown the old columns alongside
    // the new rows.
    auto reiniciar = [this] {
        beginResetModel();
        if (m_todas) {
            m_colunas.clear();
            for (const QString& c : m_ds->campos())
                m_colunas.append({c, c, 0, QString()});
        }
        endResetModel();
    };
    connect(ds, &DataSet::aberto, this, reiniciar);
    connect(ds, &DataSet::fechado, this, reiniciar);
    // These begin/end pairs only hold if the dataset emits each "before" signal, changes its rows,
    // then emits the matching "after" signal with nothing in between; the model keeps no row state
    // of its own.
    connect(ds, &DataSet::buscandoLinhas, this, [this](int primeira, int ultima) { beginInsertRows({}, primeira, ultima); });
    connect(ds, &DataSet::linhasBuscadas, this, [this] { endInsertRows(); });
    connect(ds, &DataSet::inserindoLinha, this, [this](int l) { beginInsertRows({}, l, l); });
    connect(ds, &DataSet::linhaInserida, this, [this] { endInsertRows(); });
    connect(ds, &DataSet::removendoLinha, this, [this](int l) { beginRemoveRows({}, l, l); });
    connect(ds, &DataSet::linhaRemovida, this, [this] { endRemoveRows(); });
    // A negative row (no current row) is ignored; otherwise every model column of that row is
    // reported changed.
    connect(ds, &DataSet::linhaAlterada, this, [this](int l) {
        if (l >= 0)
            Q_EMIT dataChanged(index(l, 0), index(l, columnCount() - 1));
    });
    connect(ds, &DataSet::linhaAtualMudou, this, &DataSetModel::linhaAtualMudou);
    // An already open dataset will not emit aberto again, so the columns are built here.
    if (ds->Active())
        reiniciar();
}

void DataSetModel::setColunas(QVector<ColunaGrade> colunas)
{
    beginResetModel();
    m_colunas = std::move(colunas);
    m_todas = m_colunas.isEmpty();
    if (m_todas && m_ds)
        for (const QString& c : m_ds->campos())
            m_colunas.append({c, c, 0, QString()});
    endResetModel();
}

int DataSetModel::rowCount(const QModelIndex& pai) const
{
    // Only rows already fetched are counted, so showing a grid never forces the rest of the query
    // to load.
    return pai.isValid() || !m_ds ? 0 : m_ds->RecordCountBuscado();
}

// The grid asks for more rows as it scrolls to the end of what the dataset holds.
bool DataSetModel::canFetchMore(const QModelIndex& pai) const
{
    return !pai.isValid() && m_ds && m_ds->State() != EstadoDataSet::Inativo && !m_ds->TodasBuscadas();
}

void DataSetModel::fetchMore(const QModelIndex& pai)
{
    if (canFetchMore(pai))
        m_ds->BuscarMais();
}

int DataSetModel::columnCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : m_colunas.size();
}

int DataSetModel::colunaDoDataSet(int coluna) const
{
    // The lookup goes by field name, so the grid's column order and subset are independent of the
    // dataset's own column order.
    return coluna < 0 || coluna >= m_colunas.size() || !m_ds ? -1 : m_ds->coluna(m_colunas[coluna].campo);
}

// Explicit formats win over the value's type: a Double with format "moeda" shows as currency, and
// with no format it shows with two decimals in Brazilian style, so 1234.5 becomes "1.234,50". For
// "logico", "TRUE" or "1" shows Sim and anything else shows Não.
QString DataSetModel::formatar(const QVariant& v, const QString& formato)
{
    if (v.isNull())
        return QString();
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const int t = v.metaType().id();
    if (formato == QLatin1String("moeda"))
        return br.toCurrencyString(v.toDouble(), QStringLiteral("R$"), 2);
    if (formato == QLatin1String("numero"))
        return br.toString(v.toDouble(), 'f', 2);
    if (formato == QLatin1String("logico")) {
        const QString s = v.toString();
        return (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1")) ? QStringLiteral("Sim") : QStringLiteral("Não");
    }
    if (t == QMetaType::QDate || formato == QLatin1String("data"))
        return v.toDate().toString(FormatoData());
    if (t == QMetaType::QTime || formato == QLatin1String("hora"))
        return v.toTime().toString(FormatoHora());
    if (t == QMetaType::QDateTime)
        return v.toDateTime().toString(FormatoData() + QLatin1Char(' ') + FormatoHora());
    if (t == QMetaType::Double)
        return br.toString(v.toDouble(), 'f', 2);
    return v.toString();
}

QVariant DataSetModel::data(const QModelIndex& i, int papel) const
{
    const int c = colunaDoDataSet(i.column());
    if (!i.isValid() || c < 0)
        return {};
    const QVariant v = m_ds->valor(i.row(), c);
    switch (papel) {
    case Qt::DisplayRole: return formatar(v, m_colunas[i.column()].formato);
    case Qt::EditRole: return v;
    case Qt::TextAlignmentRole: {
        const int t = m_ds->tipoCampo(c).id();
        // A "moeda" column is right-aligned even when its field does not have a numeric type.
        const bool numero = t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double
                            || m_colunas[i.column()].formato == QLatin1String("moeda");
        return QVariant::fromValue(Qt::AlignVCenter | (numero ? Qt::AlignRight : Qt::AlignLeft));
    }
    default: return {};
    }
}

QVariant DataSetModel::headerData(int secao, Qt::Orientation o, int papel) const
{
    if (o != Qt::Horizontal || secao < 0 || secao >= m_colunas.size())
        return QAbstractTableModel::headerData(secao, o, papel);
    const ColunaGrade& col = m_colunas[secao];
    if (papel == Qt::DisplayRole)
        return col.titulo.isEmpty() ? col.campo : col.titulo;
    // No size hint: one with the width alone (height 0) flattens the title row; the views set the widths.
    return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& i) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    const int c = colunaDoDataSet(i.column());
    // Calculated fields are never editable, because they are refilled by onCalcFields and cannot
    // be stored.
    if (!m_somenteLeitura && i.isValid() && c >= 0 && !m_ds->calculado(c))
        f |= Qt::ItemIsEditable;
    return f;
}

void DataSetModel::setSomenteLeitura(bool somenteLeitura)
{
    if (somenteLeitura == m_somenteLeitura)
        return;
    m_somenteLeitura = somenteLeitura;
    // Every cell is reported changed so that views repaint after the editable state switches.
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

namespace {
// What the editor hands back for an empty cell: a null or an empty text both mean "nothing there".
bool vazio(const QVariant& v) { return v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty()); }
}

bool DataSetModel::setData(const QModelIndex& i, const QVariant& valor, int papel)
{
    const int c = colunaDoDataSet(i.column());
    if (m_somenteLeitura || !i.isValid() || papel != Qt::EditRole || c < 0 || m_ds->calculado(c)
        || !m_ds->Active() || i.row() >= m_ds->RecordCountBuscado())
        return false;
    // Leaving a cell without a change (Enter, a click elsewhere) must not put the row into edit.
    const QVariant atual = m_ds->valor(i.row(), c);
    // For example, a null cell confirmed with "" counts as unchanged, so the call returns true
    // without starting an edit.
    if ((vazio(atual) && vazio(valor)) || (!vazio(atual) && atual == valor))
        return true;
    // This records whether this call started the edit, so a failure cancels only that edit and
    // keeps an edit already in progress with other changes.
    bool comecou = false;
    try {
        if (m_ds->RecNo() != i.row())
            m_ds->SetRecNo(i.row());   // a pending edit of another row is posted first
        // The move can leave the dataset on another row, for example when posting the earlier row
        // failed; in that case nothing is written.
        if (m_ds->RecNo() != i.row())
            return false;
        if (!m_ds->EmEdicao()) {
            m_ds->Edit();
            comecou = true;
        }
        // An emptied cell of a number, date or flag column is a null; a text column keeps the empty text.
        const bool texto = m_ds->tipoCampo(c).id() == QMetaType::QString;
        m_ds->FieldByName(m_ds->campos()[c]).setValue(vazio(valor) && !texto ? QVariant() : valor);
        return true;
    } catch (const Abortar&) {
    } catch (const ErroBanco& e) {
        // A rule's Abortar is not shown here because the rule already shows its own message; a
        // database error is shown to the user.
        Msg().erro(e.mensagem);
    }
    // A value the column cannot hold leaves the row as it was, not in an edit the user did not start.
    if (comecou && m_ds->State() == EstadoDataSet::Edicao)
        m_ds->Cancel();
    return false;
}

int DataSetModel::linhaAtual() const { return m_ds ? m_ds->RecNo() : -1; }

void DataSetModel::definirLinhaAtual(int linha)
{
    // Selecting the row the dataset is already on causes no move, so it does not trigger the post
    // that any move does.
    if (m_ds && m_ds->Active() && linha != m_ds->RecNo())
        m_ds->SetRecNo(linha);
}
