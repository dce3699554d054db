#include "lookup/frmLookup.h"

#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ArchivioRicerca.h"
#include "lookup/ModelloRicerca.h"
#include "lookup/ModRicerca.h"

#include <QAction>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int TwipPerPixel = 15;

// The grid opens with no current row, as the original's header row: Enter before moving
// chooses nothing, the first arrow key goes to the first record.
class GrigliaRicerca final : public QTableView
{
public:
    using QTableView::QTableView;

protected:
    void focusInEvent(QFocusEvent *e) override
    {
        QAbstractScrollArea::focusInEvent(e);
        viewport()->update();
    }
};

} // namespace

frmLookup::frmLookup(ArchivioRicerca &archivio, QWidget *parent)
    : QDialog(parent)
    , m_archivio(archivio)
{
    setObjectName(QStringLiteral("frmLookup"));
    setWindowTitle(QStringLiteral("Lista valori"));
    setSizeGripEnabled(true);
    resize(7635 / TwipPerPixel, 6765 / TwipPerPixel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_barra = new QToolBar(QStringLiteral("Lista Valori"), this);
    m_barra->setObjectName(QStringLiteral("bandaLookUp"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_barra->setMovable(false);
    const auto strumento = [this](const QString &nome, const QString &testo, const QString &comando) {
        auto *a = m_barra->addAction(testo);
        a->setObjectName(nome);
        connect(a, &QAction::triggered, this, [this, comando] { Esegui_Comando_Form(comando); });
        return a;
    };
    strumento(QStringLiteral("mnuOk"), QStringLiteral("&OK"), QStringLiteral("OK"));
    strumento(QStringLiteral("mnuAnnulla"), QStringLiteral("&Annulla"), QStringLiteral("Chiudi"));
    m_filtri = strumento(QStringLiteral("mnuFiltri"), QStringLiteral("Mostra filtri"), QStringLiteral("Filtra"));
    m_filtri->setStatusTip(QStringLiteral("Esegue la ricerca"));
    m_filtri->setVisible(false);
    m_barra->addSeparator();
    auto *salva = strumento(QStringLiteral("mnuSalvaFormato"),
                            QStringLiteral("Salva formato griglia"),
                            QStringLiteral("SalvaFormato"));
    salva->setStatusTip(QStringLiteral("Salva formato della griglia"));
    layout->addWidget(m_barra);

    m_tab = new QTabWidget(this);
    m_tab->setObjectName(QStringLiteral("tabLookUp"));
    m_griglia = new GrigliaRicerca(m_tab);
    m_griglia->setObjectName(QStringLiteral("vsGriglia"));
    m_griglia->setToolTip(
        QStringLiteral("Click sull'intestazione della colonna per eseguirne ordinamento crescente/decrescente."));
    m_griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_griglia->setSelectionMode(QAbstractItemView::SingleSelection);
    m_griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_griglia->setAlternatingRowColors(true);
    m_griglia->setWordWrap(false);
    m_griglia->verticalHeader()->setVisible(false);
    m_griglia->verticalHeader()->setDefaultSectionSize(m_griglia->fontMetrics().height() + 6);
    m_griglia->horizontalHeader()->setHighlightSections(false);
    m_griglia->horizontalHeader()->setSectionsClickable(true);
    m_griglia->horizontalHeader()->setStretchLastSection(false);
    // Columns are sized on the rows a user sees first, not on every row read.
    m_griglia->horizontalHeader()->setResizeContentsPrecision(40);
    m_griglia->installEventFilter(this);
    m_modello = new ModelloRicerca(m_archivio, this);
    m_griglia->setModel(m_modello);
    const int iRis = m_tab->addTab(m_griglia, QStringLiteral("Risultato query"));
    m_tab->setTabToolTip(iRis, QStringLiteral("Risultato della interrogazione eseguita."));

    m_sql = new QPlainTextEdit(m_tab);
    m_sql->setObjectName(QStringLiteral("txtSQL"));
    m_sql->setReadOnly(true);
    m_sql->setBackgroundRole(QPalette::Button);
    m_sql->installEventFilter(this);
    const int iSql = m_tab->addTab(m_sql, QStringLiteral("SQL"));
    m_tab->setTabToolTip(iSql, QStringLiteral("Codice sql"));
    layout->addWidget(m_tab, 1);

    auto *stato = new QStatusBar(this);
    stato->setObjectName(QStringLiteral("stbStato"));
    stato->setSizeGripEnabled(false);
    m_stato = new QLabel(stato);
    m_stato->setObjectName(QStringLiteral("pnlMessaggi"));
    stato->addWidget(m_stato, 1);
    layout->addWidget(stato);
    MsgBar({});

    connect(m_griglia, &QAbstractItemView::doubleClicked, this, [this] { Esegui_Comando_Form(QStringLiteral("OK")); });
    connect(m_griglia->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int colonna) {
        // Always ascending, as the grid of the original did.
        EseguiQuery(QString::number(colonna + 1));
    });
    m_tab->setCurrentIndex(iRis);
    m_griglia->setFocus();
    CentraForm(this);
}

frmLookup::~frmLookup() = default;

void frmLookup::impostaIstruzione(const IstruzioneRicerca &istr)
{
    m_istr = istr;
    QString testo = istr.sql();
    if (!istr.valori().isEmpty()) {
        QStringList v;
        for (const auto &x : istr.valori())
            v << x.toString();
        testo += QStringLiteral("\n\n-- ? = ") + v.join(QStringLiteral(" | "));
    }
    m_sql->setPlainText(testo);
}

QString frmLookup::Sql() const
{
    return m_sql->toPlainText();
}

void frmLookup::mostraFiltri(bool si)
{
    m_filtri->setVisible(si);
}

void frmLookup::impostaLarghezza(int twips)
{
    resize(twips / TwipPerPixel, height());
    CentraForm(this);
}

void frmLookup::MsgBar(const QString &messaggio, bool pausa)
{
    if (messaggio.isEmpty())
        m_stato->setText(QStringLiteral("Pronto"));
    else
        m_stato->setText(pausa ? messaggio + QStringLiteral(", attendere...") : messaggio);
    m_stato->repaint();
}

void frmLookup::EseguiQuery(const QString &ordinamento)
{
    if (m_istr.numeroColonne() == 0)
        return;
    avvisi().cursoreAttesa(true);
    const bool ok = m_modello->esegui(m_istr, ordinamento);
    if (!ok) {
        const ErroreDb &e = m_archivio.database().ultimoErrore();
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Codice errore: ") + QString::number(e.numero) + QLatin1Char('\r')
                               + e.descrizione,
                           QStringLiteral("Errore in fase di esecuzione codice SQL"),
                           Avvisi::Icona::Avviso);
    } else if (m_griglia->horizontalHeader()->count() > 0 && !m_larghezzeFatte) {
        m_larghezzeFatte = true;
        m_griglia->resizeColumnsToContents();
        for (int i = 0; i < m_modello->columnCount(); ++i)
            m_griglia->setColumnWidth(i, qMin(m_griglia->columnWidth(i), 400));
        CaricaFormatoGriglia();
    }
    avvisi().cursoreAttesa(false);
    m_tab->setCurrentIndex(0);
}

QString frmLookup::nomeLarghezza(int colonna) const
{
    return NomeRiferimentoColonna(windowTitle(), colonna);
}

void frmLookup::SalvaFormatoGriglia()
{
    for (int i = 0; i < m_modello->columnCount(); ++i)
        (void) m_archivio.scriviRiferimentoMemo(nomeLarghezza(i),
                                                QString::number(m_griglia->columnWidth(i) * TwipPerPixel));
}

void frmLookup::CaricaFormatoGriglia()
{
    for (int i = 0; i < m_modello->columnCount(); ++i) {
        const Valuta v = CurNullToZero(m_archivio.riferimentoMemo(nomeLarghezza(i)));
        const int twips = int(v.grezzo() / Valuta::Scala);
        if (twips > 0)
            m_griglia->setColumnWidth(i, qMax(1, twips / TwipPerPixel));
    }
}

void frmLookup::Esegui_Comando_Form(const QString &comando)
{
    if (comando == QLatin1String("OK")) {
        if (m_colonnaCodice <= 0)
            m_colonnaCodice = 1;
        const QModelIndex corrente = m_griglia->currentIndex();
        m_chiave = corrente.isValid() ? m_modello->testo(corrente.row(), m_colonnaCodice - 1) : QString();
        done(QDialog::Accepted);
    } else if (comando == QLatin1String("Filtra")) {
        m_chiave = QStringLiteral("Riattiva filtri");
        done(QDialog::Accepted);
    } else if (comando == QLatin1String("SalvaFormato")) {
        SalvaFormatoGriglia();
    } else if (comando == QLatin1String("Chiudi")) {
        done(QDialog::Rejected);
    } else if (comando == QLatin1String("Esegui")) {
        EseguiQuery();
    }
}

bool frmLookup::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == m_sql && k->key() != Qt::Key_Escape && k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) {
            const bool movimento = k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_PageUp
                                   || k->key() == Qt::Key_PageDown || k->key() == Qt::Key_Home
                                   || k->key() == Qt::Key_End || k->key() == Qt::Key_Left || k->key() == Qt::Key_Right
                                   || k->matches(QKeySequence::Copy) || k->matches(QKeySequence::SelectAll)
                                   || k->key() == Qt::Key_Tab;
            if (!movimento) {
                avvisi().beep();
                return true;
            }
            return false;
        }
        // Keys reach the window before its controls.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Esegui_Comando_Form(QStringLiteral("OK"));
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            done(QDialog::Rejected);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmLookup::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Esegui_Comando_Form(QStringLiteral("OK"));
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        done(QDialog::Rejected);
        return;
    }
    QDialog::keyPressEvent(e);
}
