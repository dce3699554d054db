/*
 * Edits one work centre together with the table of its operations. The base class handles the key,
 * the bound fields and the record commands and calls the overrides here; the rows live in m_righe,
 * which keeps them as Lavorazione values and shows them through testiLavorazione. Inserting,
 * changing and deleting touch only those rows and mark the record as changed. Nothing reaches the
 * database until Salva_Record passes the centre and all its rows to the CentriLavoro engine in one
 * call.
 */
#include "production/frmCentriLavoro.h"
#include "ui_frmCentriLavoro.h"

#include "controls/ConversioniCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "production/ui/StrumentiProduzione.h"

namespace {

using Lavorazione = CentriLavoro::Lavorazione;

// The four texts must keep the order of the columns declared for m_righe in the constructor: ID,
// description, cost, quantity. The decimals come from the company settings.
QStringList testiLavorazione(const Lavorazione &l)
{
    const auto &a = Sessione::corrente().azienda;
    return {l.id,
            l.descrizione,
            FormattaNumero(l.costo, a.DecimaliPrezziValutaConto),
            FormattaNumero(l.quantita, a.DecimaliQuantita)};
}

} // namespace

frmCentriLavoro::frmCentriLavoro(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmCentriLavoro"),
                        QStringLiteral("Centri di lavoro"),
                        std::make_unique<CentriLavoro>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmCentriLavoro>())
    , m_righe({{QStringLiteral("ID"), 53, sinistra},
               {QStringLiteral("Descrizione lavorazione"), 233, sinistra},
               {QStringLiteral("Costo"), 120, destra},
               {QStringLiteral("Q.tà tot. lavorata"), 100, destra}},
              testiLavorazione)
{
    ui->setupUi(contenuto());
    // The row list is tied to its grid here, after setupUi has created it and before Azzera_Campi
    // empties both.
    m_righe.collega(ui->vsMovimenti);
    centri().titoloErrori = didascalia();
    dichiaraChiave(ui->txtCodCentro, ui->lblCod);
    dichiaraDescrizione(ui->txtDesCentro, nullptr);
    comandoFinestra(QStringLiteral("mnuCentriLavoro"));
    ricercaChiave([](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo,
            [](clsRicerca &r, const QString &t) {
                return r.F4Centri(t, Sessione::corrente().database().parametri(), QString());
            },
            fatto);
    });
    lega(ui->txtDesCentro, QStringLiteral("Descrizione centro"));
    lega(ui->txtUnitaMisura, QStringLiteral("Unità di Misura"));
    ui->txtCostoCentro->setDecimali(Sessione::corrente().azienda.DecimaliPrezziValutaConto);
    ui->txtCostoCentro->setMaxLength(15);
    campi().aggiungi(ui->txtNumCentro);
    campi().aggiungi(ui->txtTipoCentro);
    campi().aggiungi(ui->txtCostoCentro, GestoreCampi::Aspetto::Proprio);
    // The ID is normalised on leaving the field, in the same form that rigaInserimento stores.
    campi().allUscita(ui->txtNumCentro,
                      [this] { ui->txtNumCentro->setText(ui->txtNumCentro->text().trimmed().toUpper()); });
    connect(ui->cmdIns, &QPushButton::clicked, this, [this] { inserisci(); });
    connect(ui->cmdVar, &QPushButton::clicked, this, [this] { varia(); });
    connect(ui->cmdCanc, &QPushButton::clicked, this, [this] { cancella(); });
    connect(ui->vsMovimenti, &QTableWidget::cellDoubleClicked, this, [this](int riga) { copia(riga); });
    invioSuGriglia(ui->vsMovimenti, [this](int riga) { copia(riga); });
    // Called last because it needs the form built and the row list tied to the grid. The base
    // constructor could not do it, as a virtual call made there does not reach this class.
    Azzera_Campi();
}

frmCentriLavoro::~frmCentriLavoro() = default;

CentriLavoro &frmCentriLavoro::centri() const
{
    // The cast holds because the constructor gives the base class a CentriLavoro as its engine;
    // passing another type there would break it.
    return static_cast<CentriLavoro &>(motore());
}

// The key and the first data field tell what to type through their own status texts.
QString frmCentriLavoro::testoStatoChiave() const
{
    return ui->txtCodCentro->statusTip();
}

QString frmCentriLavoro::testoStatoDescrizione() const
{
    return ui->txtDesCentro->statusTip();
}

void frmCentriLavoro::Stampa()
{
    (void) ApriStampaModale(QStringLiteral("frmStampaCentriLavoro"));
}

void frmCentriLavoro::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    m_righe.svuota();
    Azzera_Campi_Inserimento();
    // The flag is cleared after the fields and the rows, so that emptying them does not leave the
    // record marked as changed.
    azzeraVariato();
}

void frmCentriLavoro::Azzera_Campi_Inserimento()
{
    ui->txtNumCentro->clear();
    ui->txtTipoCentro->clear();
    ui->txtCostoCentro->setText(QString());
    ui->txtProgQuantità->clear();
}

void frmCentriLavoro::nuovoRecord()
{
    azzeraVariato();
}

void frmCentriLavoro::mostraSpeciali(const QVariantMap &)
{
    // The map is not used: the rows are those the engine kept from its last read, so the centre
    // must have been read before this is called.
    m_righe.imposta(centri().lavorazioniLette());
}

bool frmCentriLavoro::IDCentroDuplicato(int rigaAttiva) const
{
    // Both sides are trimmed and put in upper case, so " l01 " clashes with "L01". The row at
    // rigaAttiva is skipped, which lets a row keep its own ID when it is changed; -1 skips none.
    const QString id = ui->txtNumCentro->text().trimmed().toUpper();
    for (int i = 0; i < m_righe.conta(); ++i)
        if (i != rigaAttiva && m_righe.righe().at(i).id.trimmed().toUpper() == id)
            return true;
    return false;
}

std::optional<Lavorazione> frmCentriLavoro::rigaInserimento(int rigaAttiva)
{
    // Builds a row from the entry fields, or warns and returns nothing when the ID is empty or
    // already taken. Only the ID is mandatory; the numbers go through NumNullToZero.
    const QString id = ui->txtNumCentro->text().trimmed().toUpper();
    if (id.isEmpty()) {
        AvvisoRiga(QStringLiteral("Campo obbligatorio."), didascalia(), ui->txtNumCentro);
        return std::nullopt;
    }
    if (IDCentroDuplicato(rigaAttiva)) {
        AvvisoRiga(QStringLiteral("Codice lavorazione già utilizzato."), didascalia(), ui->txtNumCentro);
        return std::nullopt;
    }
    return Lavorazione{id,
                       ui->txtTipoCentro->text().trimmed(),
                       NumNullToZero(ui->txtCostoCentro->Text()),
                       NumNullToZero(ui->txtProgQuantità->text())};
}

void frmCentriLavoro::inserisci()
{
    if (!campi().validaCampoAttivo())
        return;
    // A new row has no position yet, so -1 makes the duplicate check cover the whole table.
    const auto r = rigaInserimento(-1);
    if (!r)
        return;
    m_righe.inserisci(*r);
    // The fields are cleared and the record marked only once the row is in; after a refusal the
    // typed values stay for correction.
    Azzera_Campi_Inserimento();
    ui->txtNumCentro->setFocus(Qt::OtherFocusReason);
    segnaVariato();
}

void frmCentriLavoro::varia()
{
    if (!campi().validaCampoAttivo())
        return;
    const int sel = m_righe.selezionata();
    if (sel < 0) {
        avvisi().beep();
        return;
    }
    // The selected position goes in so that the row is not taken for a duplicate of itself. If the
    // replacement fails, the fields keep their content and the record is not marked.
    const auto r = rigaInserimento(sel);
    if (!r || !m_righe.sostituisci(*r))
        return;
    Azzera_Campi_Inserimento();
    ui->txtNumCentro->setFocus(Qt::OtherFocusReason);
    segnaVariato();
}

void frmCentriLavoro::cancella()
{
    // The record counts as changed only if a row was really removed.
    if (m_righe.cancella())
        segnaVariato();
}

void frmCentriLavoro::copia(int riga)
{
    // Copies a row to the entry fields without touching the table; varia writes it back to the
    // selected row. With no row to copy there is only a beep.
    const auto r = m_righe.daCopiare(riga);
    if (!r) {
        avvisi().beep();
        return;
    }
    const auto &a = Sessione::corrente().azienda;
    ui->txtNumCentro->setText(r->id);
    ui->txtTipoCentro->setText(r->descrizione);
    ui->txtCostoCentro->setText(FormattaNumero(r->costo, a.DecimaliPrezziValutaConto));
    ui->txtProgQuantità->setText(FormattaNumero(r->quantita, a.DecimaliQuantita));
    ui->txtNumCentro->setFocus(Qt::OtherFocusReason);
}

bool frmCentriLavoro::verificaObbligatori()
{
    // An empty key fails without a message from here, whereas a centre without operations is
    // refused with a warning: at least one row is needed to save.
    if (chiave().isEmpty())
        return false;
    if (m_righe.conta() > 0)
        return true;
    AvvisoRiga(QStringLiteral("Inserire almeno un rigo nella tabella."), didascalia(), ui->txtDesCentro);
    return false;
}

bool frmCentriLavoro::Salva_Record()
{
    const QString k = chiave();
    if (k.isEmpty())
        return false;
    // The rows go along with the description and the unit, so the engine gets the complete table
    // and not just the changes.
    const CentriLavoro::Centro c{ui->txtDesCentro->text(), ui->txtUnitaMisura->text(), m_righe.righe()};
    // Any outcome but Salvato leaves the record marked as changed, so the edits still count as
    // unsaved.
    if (centri().salvaCentro(k, c, token()) != AnagraficaBase::Esito::Salvato)
        return false;
    azzeraVariato();
    // The record now surely exists, so it can be deleted, even if it was new a moment ago.
    strumento(QStringLiteral("mnuCancella"))->setEnabled(true);
    return true;
}
