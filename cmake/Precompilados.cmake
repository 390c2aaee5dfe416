# Headers worth precompiling: the ones most files of each kind include. Adding a header here never changes
# what a file means (each file still includes what it uses); it only saves parsing.
set(VELORA_PCH_CORE
  <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QLocale> <QObject> <QPainter>
  <QRegularExpression> <QSaveFile> <QScopeGuard> <QSqlError> <QSqlQuery> <QSqlRecord> <QString> <QStringList>
  <QTime> <QUrl> <QVariant> <QVector>
  <algorithm> <functional> <map> <memory> <optional> <utility> <vector>)
set(VELORA_PCH_GUI
  <QApplication> <QButtonGroup> <QCheckBox> <QCloseEvent> <QComboBox> <QDialog> <QDialogButtonBox>
  <QFileDialog> <QFormLayout> <QGridLayout> <QGroupBox> <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel>
  <QLineEdit> <QMenu> <QPlainTextEdit> <QPointer> <QPushButton> <QRadioButton> <QTableView> <QToolButton>
  <QVBoxLayout> <QWidget>)
set(VELORA_PCH_TESTES
  <QtTest> <QSignalSpy> <QTemporaryDir> <QTimer> <QProcess> <QTcpServer>)
