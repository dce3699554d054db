/*
 * Lets the user pick rows from a list and pass them one by one to a callback that inserts them
 * elsewhere. imposta supplies the rows, the currency and the callback, and has to come first,
 * since without a callback Elabora takes nothing. Elabora finds a row by article code, applies the
 * quantity typed, calls the callback and drops the row if it was accepted. m_righe is the master
 * copy; mostraRighe redraws the grid from it after each change, so grid row r shows m_righe[r].
 */
#include "documents/frmDocumentiVenditaRighe.h"
#include "ui_frmDocumentiVenditaRighe.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "documents/ModelloRigheDocumento.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QToolBar>

frmDocumentiVenditaRighe::frmDocumentiVenditaRighe(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmDocumentiVenditaRighe>())
{
    ui->setupUi(this);
    // Not modal, so the document window stays usable while rows are being taken.
    setModal(false);
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("acbControlli"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *esci = aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("Esci"), "application-exit-symbolic");
    layout()->setMenuBar(m_barra);
    ImpostaScorciatoieMenu(m_barra);
    connect(esci, &QAction::triggered, this, [this] { Esci(); });
    suEsc([this] { Esci(); });
    suInvio([this] { Elabora(); });
    m_campi->aggiungi(ui->txtCodiceArticolo);
    m_campi->aggiungi(ui->txtQuantita);
    ui->txtQuantita->setDecimali(Sessione::corrente().azienda.DecimaliQuantita);
    connect(ui->cmdElabora, &QPushButton::clicked, this, [this] { Elabora(); });
    // A double click only fills in the code and then follows the same path as the button, so a
    // quantity already typed applies to it too.
    connect(ui->vsMovimenti, &QTableWidget::cellDoubleClicked, this, [this](int riga, int) {
        if (riga < 0 || riga >= m_righe.size())
            return;
        ui->txtCodiceArticolo->setText(m_righe.at(riga).articolo);
        Elabora();
    });
    Init_Griglie();
    ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
    // The size must be settled before the move, which works from the width. right() is the last
    // pixel inside the area, hence the + 1: with a right edge of 1919 and a width of 400, the
    // window starts at 1520 and ends exactly at 1919.
    adjustSize();
    // At the top right of the screen, beside the document it fills.
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().right() - frameGeometry().width() + 1, s->availableGeometry().top());
}

frmDocumentiVenditaRighe::~frmDocumentiVenditaRighe() = default;

QAction *frmDocumentiVenditaRighe::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

// The window works on its own list, so quantities changed and rows removed here do not alter the
// caller's. A further call replaces whatever was left. The currency is stored before mostraRighe
// because the cell texts are formatted with it.
void frmDocumentiVenditaRighe::imposta(const QList<RigaDocumento> &righe,
                                       const QString &codiceValuta,
                                       std::function<bool(const RigaDocumento &)> inserisci)
{
    m_righe = righe;
    m_valuta = codiceValuta;
    m_inserisci = std::move(inserisci);
    mostraRighe();
}

void frmDocumentiVenditaRighe::Init_Griglie()
{
    QTableWidget *g = ui->vsMovimenti;
    // Numero closes the enum and so gives the number of columns. A column's index is its
    // ColonnaRiga value, which the casts here and in mostraRighe depend on.
    const int colonne = int(ColonnaRiga::Numero);
    g->setColumnCount(colonne);
    QStringList titoli;
    for (int c = 0; c < colonne; ++c)
        titoli << DidascaliaColonna(ColonnaRiga(c));
    titoli[int(ColonnaRiga::TipoOrigine)] = QStringLiteral("Tipo");
    titoli[int(ColonnaRiga::NumeroOrigine)] = QStringLiteral("Num. O/I");
    titoli[int(ColonnaRiga::SerieOrigine)] = QStringLiteral("Ser. O/I");
    titoli[int(ColonnaRiga::RigaOrigine)] = QStringLiteral("Riga O/I");
    g->setHorizontalHeaderLabels(titoli);
    g->verticalHeader()->hide();
    // Widths in twips, as the document grid keeps them; the references and fulfilled quantity
    // shown here too.
    const QHash<ColonnaRiga, int> larghezze{{ColonnaRiga::Quantita, 900},
                                            {ColonnaRiga::PrezzoUnitario, 1000},
                                            {ColonnaRiga::QuantitaEvasa, 900},
                                            {ColonnaRiga::DataEvasione, 900},
                                            {ColonnaRiga::TipoOrigine, 500},
                                            {ColonnaRiga::NumeroOrigine, 700},
                                            {ColonnaRiga::SerieOrigine, 700},
                                            {ColonnaRiga::RigaOrigine, 700},
                                            {ColonnaRiga::Lotto, 800},
                                            {ColonnaRiga::Libero2, 500},
                                            {ColonnaRiga::Libero3, 500}};
    for (int c = 0; c < colonne; ++c) {
        const ColonnaRiga k = ColonnaRiga(c);
        // A width listed above wins over the general one, and a result of 0 hides the column.
        // Fifteen twips make a pixel, so 900 gives 60 pixels, unless the caption plus 12 pixels of
        // margin needs more.
        const int twips = larghezze.value(k, LarghezzaColonnaRiga(k));
        g->setColumnHidden(c, twips == 0);
        if (twips > 0)
            g->setColumnWidth(c, qMax(twips / 15, g->fontMetrics().horizontalAdvance(titoli.at(c)) + 12));
    }
}

void frmDocumentiVenditaRighe::mostraRighe()
{
    QTableWidget *g = ui->vsMovimenti;
    g->setRowCount(int(m_righe.size()));
    for (int r = 0; r < m_righe.size(); ++r)
        for (int c = 0; c < g->columnCount(); ++c) {
            const ColonnaRiga k = ColonnaRiga(c);
            auto *cella = new QTableWidgetItem(ModelloRigheDocumento::testo(m_righe.at(r), k, m_valuta));
            // The range test needs the enum values from TipoOrigine to RigaOrigine to stay
            // consecutive. Columns not named here keep the default alignment.
            if (k == ColonnaRiga::QuantitaEvasa)
                cella->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            else if (k == ColonnaRiga::DataEvasione || (k >= ColonnaRiga::TipoOrigine && k <= ColonnaRiga::RigaOrigine))
                cella->setTextAlignment(Qt::AlignCenter);
            // The table takes ownership of the new cell and deletes the one it replaces.
            g->setItem(r, c, cella);
        }
}

void frmDocumentiVenditaRighe::AggiornaQuantita(int riga, double quantita)
{
    if (riga < 0 || riga >= m_righe.size())
        return;
    RigaDocumento &r = m_righe[riga];
    r.quantita = quantita;
    // The discounts are percentages applied one after the other, not added up: price 10, quantity
    // 3 and discounts 10 and 5 give 30 * 0.90 * 0.95 = 25.65, where a single 15% would give 25.50.
    r.importo = Valuta::daDouble(r.prezzo.toDouble() * quantita * (1 - r.sconto1 / 100) * (1 - r.sconto2 / 100));
    mostraRighe();
}

void frmDocumentiVenditaRighe::Elabora()
{
    const QString codice = ui->txtCodiceArticolo->text().trimmed().toUpper();
    ui->txtCodiceArticolo->setText(codice);
    int trovata = -1;
    // Stops at the first match, so of several rows with one code the topmost goes first. An empty
    // code matches a row whose article is blank.
    for (int i = 0; i < m_righe.size() && trovata < 0; ++i)
        if (m_righe.at(i).articolo.trimmed() == codice)
            trovata = i;
    if (trovata < 0) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Articolo non disponibile fra le righe evadibili."), windowTitle());
        ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
        return;
    }
    const double quantita = MyCdbl(ui->txtQuantita->Text());
    // A quantity that reads as 0 means the row is taken with the quantity it already has.
    // Otherwise the stored row is changed before the callback sees it, so a row then refused stays
    // listed with the new quantity and amount.
    if (quantita != 0)
        AggiornaQuantita(trovata, quantita);
    // The callback receives a reference into m_righe, so it must not call imposta on this window
    // while it runs: the row and its index would no longer be valid.
    if (!m_inserisci || !m_inserisci(m_righe.at(trovata))) {
        ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The row leaves whole, whatever quantity was taken: taking 3 of 10 does not keep a row of 7
    // here. Both fields are then emptied and the focus returns to the code, ready for the next
    // row.
    m_righe.removeAt(trovata);
    mostraRighe();
    ui->txtCodiceArticolo->clear();
    ui->txtQuantita->setText(QString());
    ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
}
