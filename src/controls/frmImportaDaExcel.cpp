/*
 * Shows pasted spreadsheet rows in a four-column grid and hands them on to the window that opened
 * the dialog. Clipboard text is split into cells by CelleIncollate and put in the grid, and
 * Elabora later reads the grid back rather than the clipboard. Elabora works in a fixed order: the
 * rows are checked, then the new items are created in the company database, and only then is each
 * row passed to the destination. A refusal or a database error ends it before the first row is
 * passed on, with the dialog still open.
 */
#include "controls/frmImportaDaExcel.h"
#include "ui_frmImportaDaExcel.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"

#include <QAction>
#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QToolBar>
#include <QVBoxLayout>

// The destination is kept as a reference, so it must outlive the dialog; apri meets this by
// blocking until the dialog closes.
frmImportaDaExcel::frmImportaDaExcel(DestinazioneTrasferimento &destinazione, const QString &docVe, QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmImportaDaExcel>())
    , m_destinazione(destinazione)
    , m_docVe(docVe)
{
    ui->setupUi(this);
    tipoGrigliaDestinazione = int(destinazione.tipoCorpoDestinazione());
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("acbControlli"));
    if (auto *l = qobject_cast<QBoxLayout *>(layout()))
        l->insertWidget(0, m_barra);
    // Paste and process first ask validaCampoAttivo, and a false answer drops the command before
    // the clipboard or the grid is touched. Exit has no such check.
    connect(aggiungiStrumento(m_barra,
                              "mnuIncolla",
                              QStringLiteral("&Incolla"),
                              "edit-paste",
                              QStyle::SP_DialogOpenButton),
            &QAction::triggered,
            this,
            [this] {
                if (m_campi->validaCampoAttivo())
                    Incolla(QGuiApplication::clipboard()->text());
            });
    connect(aggiungiStrumento(m_barra, "mnuElabora", QStringLiteral("E&labora"), "system-run", QStyle::SP_CommandLink),
            &QAction::triggered,
            this,
            [this] {
                if (m_campi->validaCampoAttivo())
                    (void) Elabora();
            });
    connect(aggiungiStrumento(m_barra,
                              "mnuEsci",
                              QStringLiteral("&Esci"),
                              "application-exit",
                              QStyle::SP_DialogCloseButton),
            &QAction::triggered,
            this,
            &QDialog::reject);

    auto *g = ui->vsMovimenti;
    g->setColumnCount(ColonneIncollate);
    g->setHorizontalHeaderLabels({QStringLiteral("Codice"),
                                  QStringLiteral("Descrizione"),
                                  QStringLiteral("Quantità"),
                                  QStringLiteral("Prezzo Unit.")});
    g->setFont(QFont(QStringLiteral("Arial Narrow")));
    // Twips as the form gives them: 15 to a pixel.
    const int larghezze[] = {1400, 2630, 1650, 1560};
    // Integer division drops the fraction: 1400 / 15 gives 93 pixels. The last column's 104 gives
    // way to the stretch set just below.
    for (int c = 0; c < ColonneIncollate; ++c)
        g->setColumnWidth(c, larghezze[c] / 15);
    g->horizontalHeader()->setStretchLastSection(true);
    for (QWidget *w : {static_cast<QWidget *>(ui->txtUnitaMisura),
                       static_cast<QWidget *>(ui->txtCodiceIva),
                       static_cast<QWidget *>(ui->txtContropartita_0),
                       static_cast<QWidget *>(ui->txtContropartita_1)})
        m_campi->aggiungi(w, GestoreCampi::Aspetto::Campo);
    Carica_Parametri_Predefiniti();
    // The size must be settled before centring, which would otherwise work from the old one.
    adjustSize();
    CentraForm(this);
}

// Defined here because the header only forward-declares the Ui class, and unique_ptr needs the
// complete type to delete it.
frmImportaDaExcel::~frmImportaDaExcel() = default;

// exec() runs its own event loop, so the answer is read after the dialog has closed; leaving with
// Esci keeps premutoOk false.
bool frmImportaDaExcel::apri(DestinazioneTrasferimento &destinazione, const QString &docVe, QWidget *finestra)
{
    frmImportaDaExcel w(destinazione, docVe, finestra);
    w.setWindowModality(Qt::ApplicationModal);
    w.exec();
    return w.premutoOk;
}

void frmImportaDaExcel::Carica_Parametri_Predefiniti()
{
    const PredefinitiArticoliNuovi p = LeggiPredefinitiArticoliNuovi(Sessione::corrente().database());
    ui->txtUnitaMisura->setText(p.unitaMisura);
    ui->txtCodiceIva->setText(p.codiceIva);
    ui->txtScaglioneProvvigioni->setText(p.scaglione);
    ui->txtContropartita_0->setText(p.contropartitaCosto);
    ui->txtContropartita_1->setText(p.contropartitaRicavo);
}

void frmImportaDaExcel::Incolla(const QString &testo)
{
    const QList<QStringList> righe = CelleIncollate(testo);
    auto *g = ui->vsMovimenti;
    g->clearContents();
    // The rows must exist before setItem, which needs a valid row index. This also drops surplus
    // rows from an earlier, longer paste.
    g->setRowCount(int(righe.size()));
    for (int r = 0; r < righe.size(); ++r)
        for (int c = 0; c < righe.at(r).size(); ++c) {
            auto *v = new QTableWidgetItem(righe.at(r).at(c));
            // Columns 2 and 3, quantity and unit price, are right-aligned as numbers.
            if (c >= 2)
                v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(r, c, v);
        }
    g->setCurrentCell(0, 0);
    g->setFocus(Qt::OtherFocusReason);
}

QList<QStringList> frmImportaDaExcel::righeGriglia() const
{
    QList<QStringList> righe;
    const auto *g = ui->vsMovimenti;
    for (int r = 0; r < g->rowCount(); ++r) {
        QStringList riga;
        // A cell that was never filled has no item, so it becomes an empty string and each row
        // still has ColonneIncollate entries.
        for (int c = 0; c < ColonneIncollate; ++c)
            riga << (g->item(r, c) ? g->item(r, c)->text() : QString());
        righe << riga;
    }
    return righe;
}

// Returns true only after the rows were passed on and the dialog accepted. Each false return
// leaves the grid and fields as they were, so the user can correct them and try again.
bool frmImportaDaExcel::Elabora()
{
    const auto &azienda = Sessione::corrente().azienda;
    OpzioniIncolla o;
    o.destinazione = m_destinazione.tipoCorpoDestinazione();
    o.tipoDocumento = m_docVe;
    o.unitaMisura = ui->txtUnitaMisura->text().trimmed();
    o.codiceIva = ui->txtCodiceIva->text().trimmed();
    o.contropartitaCosto = ui->txtContropartita_0->text().trimmed();
    o.contropartitaRicavo = ui->txtContropartita_1->text().trimmed();
    o.aggiornaCostoStandard = ui->chkAggiornaCostoStandard->isChecked();
    o.trasferisciPrezzi = ui->chkTrasferisciPrezzi->isChecked();
    o.lunghezzaDescrizione = azienda.LunghezzaDesArticolo;
    o.oggi = QDate::currentDate();
    // The mask keeps the low 31 bits, so the handle fits a qint32 and is never negative.
    o.hWnd = qint32(winId() & 0x7fffffff);
    const QList<QStringList> righe = righeGriglia();
    if (const QString rifiuto = RifiutoRigheIncollate(righe); !rifiuto.isEmpty()) {
        avvisi().beep();
        mostraAvviso(rifiuto, windowTitle());
        return false;
    }
    DatabaseAzienda &db = Sessione::corrente().database();
    if (!CreaArticoliIncollati(db, righe, o)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore nella creazione dei nuovi articoli: %1\n\nNessun articolo è stato creato e "
                                    "nessuna riga è stata trasferita.")
                         .arg(db.ultimoErrore().descrizione),
                     windowTitle());
        return false;
    }
    for (const RigaTrasferimento &r : RigheIncollate(righe, o))
        m_destinazione.inserisciRigaTrasferita(r, o.trasferisciPrezzi);
    // Set before accept() so that apri finds it once exec() returns.
    premutoOk = true;
    accept();
    return true;
}
