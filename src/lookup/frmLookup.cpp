/*
 * Shows the rows of one lookup statement and hands back the key of the chosen one. The caller sets
 * the statement with impostaIstruzione and runs it with EseguiQuery, which fills the model, sizes
 * the columns the first time and selects the first row. Menu actions, Enter and double click all
 * end in Esegui_Comando_Form, which sets m_chiave and closes the dialog. Sorting runs the same
 * statement again with a column number.
 */
#include "lookup/frmLookup.h"

#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ArchivioRicerca.h"
#include "lookup/ModelloRicerca.h"
#include "lookup/ModRicerca.h"
#include "ui_frmLookup.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>

namespace {

// A twip is 1/1440 of an inch, so 15 to the pixel corresponds to 96 pixels per inch.
constexpr int TwipPerPixel = 15;

} // namespace

frmLookup::frmLookup(ArchivioRicerca &archivio, QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmLookup>())
    , m_archivio(archivio)
{
    ui->setupUi(this);
    // 7635 by 6765 twips make 509 by 451 pixels.
    resize(7635 / TwipPerPixel, 6765 / TwipPerPixel);
    ui->txtSQL->setBackgroundRole(QPalette::Button);
    // The filter keeps the query text from being edited while still letting it be scrolled,
    // selected and copied.
    ui->txtSQL->installEventFilter(this);
    // Enter takes the row, Esc leaves, from the grid and the query text alike.
    suInvio([this] { Esegui_Comando_Form(QStringLiteral("OK")); }, false);
    auto *griglia = ui->vsGriglia;
    griglia->verticalHeader()->setDefaultSectionSize(griglia->fontMetrics().height() + 6);
    // Columns are sized on the rows a user sees first, not on every row read.
    griglia->horizontalHeader()->setResizeContentsPrecision(40);
    // The dialog is the model's parent and deletes it, so the raw pointer needs no cleanup.
    m_modello = new ModelloRicerca(m_archivio, this);
    griglia->setModel(m_modello);
    MsgBar({});

    const auto comando = [this](QAction *a, const QString &c) {
        connect(a, &QAction::triggered, this, [this, c] { Esegui_Comando_Form(c); });
    };
    comando(ui->mnuOk, QStringLiteral("OK"));
    comando(ui->mnuAnnulla, QStringLiteral("Chiudi"));
    comando(ui->mnuFiltri, QStringLiteral("Filtra"));
    comando(ui->mnuSalvaFormato, QStringLiteral("SalvaFormato"));
    connect(griglia, &QAbstractItemView::doubleClicked, this, [this] { Esegui_Comando_Form(QStringLiteral("OK")); });
    // Header sections count from 0 and the ordering from 1: a click on the third column passes
    // "3".
    connect(griglia->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int colonna) {
        // Always ascending: the header sorts, it never reverses.
        EseguiQuery(QString::number(colonna + 1));
    });
    ui->tabLookUp->setCurrentIndex(0);
    griglia->setFocus();
    CentraForm(this);
}

frmLookup::~frmLookup() = default;

// Only stores and displays the statement. The values bound to its placeholders are appended as an
// SQL comment, for instance "-- ? = A | 5", for reading; EseguiQuery runs m_istr, not this text.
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
    ui->txtSQL->setPlainText(testo);
}

// Returns the text on show, including the trailing comment with the values if there is one.
QString frmLookup::Sql() const
{
    return ui->txtSQL->toPlainText();
}

void frmLookup::mostraFiltri(bool si)
{
    ui->mnuFiltri->setVisible(si);
}

// Resizing leaves the top left corner where it was, so the window is centred again.
void frmLookup::impostaLarghezza(int twips)
{
    resize(twips / TwipPerPixel, height());
    CentraForm(this);
}

void frmLookup::MsgBar(const QString &messaggio, bool pausa)
{
    if (messaggio.isEmpty())
        ui->pnlMessaggi->setText(QStringLiteral("Pronto"));
    else
        ui->pnlMessaggi->setText(pausa ? messaggio + QStringLiteral(", attendere...") : messaggio);
    // Painted at once, because a query that follows blocks the event loop and the message would
    // appear only after it.
    ui->pnlMessaggi->repaint();
}

// A statement without columns, such as one not yet set, is ignored. A failed run still reaches the
// end, where the wait cursor is released and the grid page shown.
void frmLookup::EseguiQuery(const QString &ordinamento)
{
    if (m_istr.numeroColonne() == 0)
        return;
    avvisi().cursoreAttesa(true);
    const bool ok = m_modello->esegui(m_istr, ordinamento);
    if (!ok) {
        const ErroreDb &e = m_archivio.database().ultimoErrore();
        // The wait cursor goes before the message, which waits for the user.
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Codice errore: ") + QString::number(e.numero) + QLatin1Char('\r')
                               + e.descrizione,
                           QStringLiteral("Errore in fase di esecuzione codice SQL"),
                           Avvisi::Icona::Avviso);
    } else if (ui->vsGriglia->horizontalHeader()->count() > 0 && !m_larghezzeFatte) {
        // Done once per window, so sorting again does not undo widths the user has dragged.
        // Automatic widths are capped at 400 pixels.
        m_larghezzeFatte = true;
        ui->vsGriglia->resizeColumnsToContents();
        for (int i = 0; i < m_modello->columnCount(); ++i)
            ui->vsGriglia->setColumnWidth(i, qMin(ui->vsGriglia->columnWidth(i), 400));
        // Comes after the automatic sizing so that saved widths win, even above the cap.
        CaricaFormatoGriglia();
    }
    // Enter right after a query (or a sort) takes the first row: a reset model leaves none current.
    if (ok && m_modello->rowCount() > 0)
        ui->vsGriglia->setCurrentIndex(m_modello->index(0, 0));
    avvisi().cursoreAttesa(false);
    ui->tabLookUp->setCurrentIndex(0);
}

// The window title is part of the key, so it must be set before the first query, when the saved
// widths are loaded.
QString frmLookup::nomeLarghezza(int colonna) const
{
    return NomeRiferimentoColonna(windowTitle(), colonna);
}

// Widths are stored in twips, 100 pixels as "1500", and CaricaFormatoGriglia divides them back.
void frmLookup::SalvaFormatoGriglia()
{
    for (int i = 0; i < m_modello->columnCount(); ++i)
        (void) m_archivio.scriviRiferimentoMemo(nomeLarghezza(i),
                                                QString::number(ui->vsGriglia->columnWidth(i) * TwipPerPixel));
}

void frmLookup::CaricaFormatoGriglia()
{
    for (int i = 0; i < m_modello->columnCount(); ++i) {
        const Valuta v = CurNullToZero(m_archivio.riferimentoMemo(nomeLarghezza(i)));
        const int twips = int(v.grezzo() / Valuta::Scala);
        // Zero or less keeps the automatic width. A positive value under 15 twips would divide to
        // 0 and make the column vanish, hence the minimum of one pixel.
        if (twips > 0)
            ui->vsGriglia->setColumnWidth(i, qMax(1, twips / TwipPerPixel));
    }
}

void frmLookup::Esegui_Comando_Form(const QString &comando)
{
    if (comando == QLatin1String("OK")) {
        // The code column counts from 1, with 0 meaning not set; the model counts from 0, so an
        // unset column reads model column 0.
        if (m_colonnaCodice <= 0)
            m_colonnaCodice = 1;
        const QModelIndex corrente = ui->vsGriglia->currentIndex();
        // With no current row the dialog is still accepted, with an empty key, so a caller must
        // check the key as well as the result.
        m_chiave = corrente.isValid() ? m_modello->testo(corrente.row(), m_colonnaCodice - 1) : QString();
        done(QDialog::Accepted);
    } else if (comando == QLatin1String("Filtra")) {
        // This fixed text takes the place of a key to ask for the filter window again. Callers
        // have to compare with it exactly.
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
        // Enter and Esc fall through to the base class, which closes the window. Of the other
        // keys, those that move, select or copy reach the text, and the rest beep and are
        // swallowed.
        if (o == ui->txtSQL && k->key() != Qt::Key_Escape && k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) {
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
    }
    return DialogoBase::eventFilter(o, e);
}
