/*
 * Screen for the company's own bank accounts, each identified by two codes, bank and agency. The
 * base form handles the bank code as its key, so agenziaNelMotore must hand the agency to the
 * engine before a load, a save or a move. Entering the description with both codes present loads
 * the record, which ends in nuovoRecord or dopoCaricamento. The stamps grid lies outside the field
 * bindings: mostraBolli fills it, and bolliGriglia reads it back when saving. CalcolaBBAN derives
 * the BBAN and the IBAN from the account data on screen.
 */
#include "receivables/frmBancheAzienda.h"
#include "ui_frmBancheAzienda.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/ControlliCodici.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheContabili.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ui/CampiConto.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "receivables/StampaBancheAzienda.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>

namespace {

// Pads a code to five digits and never shortens it: "12" becomes "00012", while for "123456" the
// width passed to right() is 6 and the text stays whole. Blank stays empty.
QString cinqueCifreBanca(const QString &t)
{
    const QString c = t.trimmed();
    return c.isEmpty() ? QString() : c.rightJustified(5, QLatin1Char('0')).right(qMax(5, int(c.size())));
}

// True for "00000" and also for blank or non-numeric text, because toLongLong returns 0 when it
// cannot convert. One test thus covers both a missing code and a zero one.
bool codiceZero(const QString &t)
{
    return t.trimmed().toLongLong() == 0;
}

constexpr int RigheBolliMinimeBanca = 10;

} // namespace

// Binds the fields, sets up the two ledger accounts and the stamps grid, and ends with an empty
// form. The engine given to the base is a BancheAzienda, as banche() requires.
frmBancheAzienda::frmBancheAzienda(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmBancheAzienda"),
                        QStringLiteral("Banche azienda"),
                        std::make_unique<BancheAzienda>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmBancheAzienda>())
{
    ui->setupUi(contenuto());
    banche().titolo = didascalia();
    banche().titoloErrori = didascalia();
    dichiaraChiave(ui->txtCodiceBanca, ui->lblCod);
    dichiaraDescrizione(ui->txtDescrizioneBanca, ui->lblDes);
    campi().aggiungi(ui->txtCodiceBanca, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    // The description loads the record once both key parts are there.
    campi().alFocus(ui->txtDescrizioneBanca, [this] { entrataDescrizione(); });

    ui->txtCodiceAgenzia->setMaxLength(5);
    campi().aggiungi(ui->txtCodiceAgenzia, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    campi().alFocus(ui->txtCodiceAgenzia, [this] { stato(ui->txtCodiceAgenzia->statusTip()); });
    // The agency is the second half of the key, so it is padded like the first; "567" and "00567"
    // must lead to the same record.
    campi().validazione(ui->txtCodiceAgenzia, [this] {
        ui->txtCodiceAgenzia->setText(cinqueCifreBanca(ui->txtCodiceAgenzia->text()));
        return true;
    });
    suTasto(ui->txtCodiceAgenzia, Qt::Key_F4, [this] { cercaBanca(true); });
    CollegaEtichettaF4(ui->lblCod2, ui->txtCodiceAgenzia);

    lega(ui->txtDescrizioneBanca, QStringLiteral("descrizione"));
    lega(ui->txtLocalità, QStringLiteral("Località"));
    lega(ui->txtABI, QStringLiteral("Codice ABI"), GestoreCampi::Filtro::SoloNumeri);
    lega(ui->txtCAB, QStringLiteral("Codice CAB"), GestoreCampi::Filtro::SoloNumeri);
    lega(ui->txtCodiceBic, QStringLiteral("Codice BIC"));
    lega(ui->txtNote, QStringLiteral("NOTE"));
    lega(ui->txtCodiceSia, QStringLiteral("Codice SIA"));
    lega(ui->txtCodiceCUC, QStringLiteral("CodiceCUC"));
    lega(ui->txtRifMittente, QStringLiteral("Riferimento mittente"));
    lega(ui->txtContoOrdinante, QStringLiteral("Conto ordinante"));
    lega(ui->txtFirmaAzienda, QStringLiteral("Firma azienda"));
    lega(ui->txtIntendenza, QStringLiteral("Intendenza"));
    lega(ui->txtNumAutor, QStringLiteral("Numero autorizzazione"));
    lega(ui->txtDataAutor, QStringLiteral("Data autorizzazione"));
    lega(ui->txtPlafond, QStringLiteral("plafond"));
    lega(ui->txtIBAN, QStringLiteral("IBAN"));
    lega(ui->txtBban, QStringLiteral("BBAN"));
    lega(ui->txtSottoconto0, QStringLiteral("Sottoconto Banca cc"));
    lega(ui->txtSottoconto1, QStringLiteral("Sottoconto Banca sbf"));

    // The same setup serves both ledger accounts. The index is used only while the loop runs and
    // is not captured by the lambdas, which receive the account code as an argument.
    for (int i = 0; i < 2; ++i) {
        CampoCodice c;
        c.cifre = true;
        c.formatta = [](const QString &t) { return t.trimmed(); };
        c.descrivi = [this](const QString &k) -> std::optional<QString> {
            bool annulla = false;
            const QString d = GetDescrizioneConto(banche().db(), k, &annulla);
            if (annulla)
                return std::nullopt;
            return d;
        };
        c.descrizione = i == 0 ? ui->txtDesSottoconto0 : ui->txtDesSottoconto1;
        c.svuotaIgnoto = true;
        c.cerca = RicercaCodice(CercaConto);
        c.f3 = [this] { ApriArchivioConti(didascalia()); };
        codice(i == 0 ? ui->txtSottoconto0 : ui->txtSottoconto1, std::move(c));
        CollegaEtichettaF4(i == 0 ? ui->lblSottoconto0 : ui->lblSottoconto1,
                           i == 0 ? ui->txtSottoconto0 : ui->txtSottoconto1);
    }

    ui->grdBolli->setColumnCount(2);
    ui->grdBolli->setHorizontalHeaderLabels({QStringLiteral("VALORE"), QStringLiteral("NUMERO")});
    ui->grdBolli->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->grdBolli->verticalHeader()->setVisible(false);
    ui->grdBolli->setTabKeyNavigation(true);
    ui->grdBolli->setEditTriggers(QAbstractItemView::AllEditTriggers);
    senzaAnteprimaTasti(ui->grdBolli);
    // Reacts to typing only. Filling the grid from code emits the same signal, and m_mostraBolli
    // mutes it so that a load neither marks the record as changed nor adds rows.
    connect(ui->grdBolli, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) {
        if (m_mostraBolli)
            return;
        segnaVariato();
        // A row typed at the bottom opens the next one.
        if (it->row() == ui->grdBolli->rowCount() - 1 && !it->text().trimmed().isEmpty())
            ui->grdBolli->setRowCount(ui->grdBolli->rowCount() + 1);
    });

    connect(ui->cmdCalcolaBBAN, &QPushButton::clicked, this, [this] { CalcolaBBAN(); });
    comandoFinestra(QStringLiteral("mnuBancheAzienda"));

    // Without the company's own authorisation the authorisation data belong to each bank's
    // stamps only as shown: they stay read-only.
    if (!banche().autorizzazioneBolli())
        for (QWidget *w : {static_cast<QWidget *>(ui->txtIntendenza),
                           static_cast<QWidget *>(ui->txtNumAutor),
                           static_cast<QWidget *>(ui->txtDataAutor),
                           static_cast<QWidget *>(ui->txtPlafond)})
            ColoraControlliInattivi(w);
    Azzera_Campi();
}

frmBancheAzienda::~frmBancheAzienda() = default;

// The cast holds because the constructor creates the engine as a BancheAzienda; the two must
// change together.
BancheAzienda &frmBancheAzienda::banche() const
{
    return static_cast<BancheAzienda &>(motore());
}

QString frmBancheAzienda::formattaChiave(const QString &testo) const
{
    return cinqueCifreBanca(testo);
}

// Silent test of the bank code; verificaChiave applies the same rule but beeps on refusal.
bool frmBancheAzienda::chiaveAccettabile(const QString &chiave) const
{
    return !codiceZero(chiave);
}

bool frmBancheAzienda::verificaChiave(const QString &chiave)
{
    if (!codiceZero(chiave))
        return true;
    avvisi().beep();
    return false;
}

QString frmBancheAzienda::testoStatoChiave() const
{
    return ui->txtCodiceBanca->statusTip();
}

// Key entry here covers two fields, so both are named, followed by the description that comes
// after them.
void frmBancheAzienda::dopoStatoChiave()
{
    StatoRicercaCodice2(this,
                        {ui->txtCodiceBanca->objectName(),
                         ui->txtCodiceAgenzia->objectName(),
                         ui->txtDescrizioneBanca->objectName()});
}

// Gives the engine the agency in padded form as the second part of the key. Without this call the
// engine would work with the agency it was last given, or with the empty one left by Azzera_Campi.
void frmBancheAzienda::agenziaNelMotore()
{
    motore().impostaAltreChiavi({cinqueCifreBanca(ui->txtCodiceAgenzia->text())});
}

// Turns the two typed codes into a loaded record. When one is missing the focus goes back to the
// first one at fault: with bank "01234" and no agency it returns to the agency. Once the data
// state is reached, entering the field only refreshes the status text.
void frmBancheAzienda::entrataDescrizione()
{
    if (inStatoDati()) {
        stato(ui->txtDescrizioneBanca->statusTip());
        return;
    }
    QLineEdit *indietro = codiceZero(ui->txtCodiceBanca->text())     ? ui->txtCodiceBanca
                          : codiceZero(ui->txtCodiceAgenzia->text()) ? ui->txtCodiceAgenzia
                                                                     : nullptr;
    if (indietro) {
        avvisi().beep();
        // Queued, because the description is still in the middle of taking the focus when this
        // runs.
        QTimer::singleShot(0, this, [indietro] { indietro->setFocus(Qt::OtherFocusReason); });
        return;
    }
    ui->txtCodiceBanca->setText(cinqueCifreBanca(ui->txtCodiceBanca->text()));
    ui->txtCodiceAgenzia->setText(cinqueCifreBanca(ui->txtCodiceAgenzia->text()));
    // Must come after the padding and before caricaRecord, which looks for the record by both
    // codes.
    agenziaNelMotore();
    StatoDati2(this,
               {ui->txtCodiceBanca->objectName(), ui->txtCodiceAgenzia->objectName()},
               ui->txtDescrizioneBanca->objectName());
    caricaRecord();
    stato(ui->txtDescrizioneBanca->statusTip());
}

// Also empties what has no binding: the agency, the account descriptions and the stamps. The
// engine's second key is reset with the box, so that the agency of the previous bank is not
// carried into the next search.
void frmBancheAzienda::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    ui->txtCodiceAgenzia->clear();
    ui->txtDesSottoconto0->clear();
    ui->txtDesSottoconto1->clear();
    mostraBolli({});
    motore().impostaAltreChiavi({QString()});
}

// Fills the form for a pair of codes not yet stored. If the company table has no record the
// account stays blank. The changed mark is cleared at the end, so leaving without typing does not
// count as abandoning edits.
void frmBancheAzienda::nuovoRecord()
{
    // A new bank proposes the company's current-account ledger account.
    const auto r = RicercaChiave::primoRecord(banche().db(),
                                              QStringLiteral("Tabella Azienda"),
                                              {QStringLiteral("SottocontoBanca")});
    ui->txtSottoconto0->setText(r ? r->VT(0).trimmed() : QString());
    mostraDescrizioni({ui->txtSottoconto0});
    mostraBolli(banche().leggiBolli(ui->txtCodiceBanca->text(), ui->txtCodiceAgenzia->text()));
    azzeraVariato();
}

// The agency is not among the bound fields, so it is copied from the loaded row by hand. This
// matters after a move to another record, where the box would otherwise keep the agency of the one
// just left.
void frmBancheAzienda::mostraSpeciali(const QVariantMap &riga)
{
    ui->txtCodiceAgenzia->setText(riga.value(QStringLiteral("Codice Agenzia")).toString().trimmed());
}

// Locks the agency, since it is part of the key of the record now on screen. The stamps are read
// with the codes in the two boxes, so those must already show the loaded row.
void frmBancheAzienda::dopoCaricamento(const QVariantMap &)
{
    ColoraControlliInattivi(ui->txtCodiceAgenzia);
    mostraDescrizioni({ui->txtSottoconto0, ui->txtSottoconto1});
    mostraBolli(banche().leggiBolli(ui->txtCodiceBanca->text(), ui->txtCodiceAgenzia->text()));
}

// Rebuilds the grid and always leaves at least one blank row at the bottom for a new entry: 3
// stamps give max(10, 4) = 10 rows, 12 stamps give 13.
void frmBancheAzienda::mostraBolli(const QList<BancheAzienda::Bollo> &bolli)
{
    m_mostraBolli = true;
    QTableWidget *g = ui->grdBolli;
    g->clearContents();
    g->setRowCount(qMax(RigheBolliMinimeBanca, int(bolli.size()) + 1));
    // Values are shown with at least two decimals, even if the company works with fewer.
    const int decimali = Sessione::corrente().azienda.DecimaliImporti;
    for (int i = 0; i < bolli.size(); ++i) {
        g->setItem(i, 0, new QTableWidgetItem(FormattaNumero(bolli.at(i).valore.toDouble(), qMax(2, decimali))));
        g->setItem(i, 1, new QTableWidgetItem(QString::number(bolli.at(i).quantita, 'f', 0)));
    }
    // Puts an empty item in each cell left without one. The table takes ownership of the items,
    // and clearContents deletes them at the next fill.
    for (int i = 0; i < g->rowCount(); ++i)
        for (int c = 0; c < 2; ++c)
            if (!g->item(i, c))
                g->setItem(i, c, new QTableWidgetItem);
    m_mostraBolli = false;
}

// Returns one entry for each grid row, blank rows included, in grid order. The typed text travels
// beside the amount because blank and unreadable values both convert to zero, and only the text
// can tell them apart. Cells may have no item, as in a row added while typing, and then count as
// blank.
QList<BancheAzienda::Bollo> frmBancheAzienda::bolliGriglia() const
{
    QList<BancheAzienda::Bollo> r;
    const QTableWidget *g = ui->grdBolli;
    for (int i = 0; i < g->rowCount(); ++i) {
        const QString valore = g->item(i, 0) ? g->item(i, 0)->text().trimmed() : QString();
        const QString quantita = g->item(i, 1) ? g->item(i, 1)->text().trimmed() : QString();
        BancheAzienda::Bollo b;
        b.testoValore = valore;
        b.valore = Valuta::daTesto(valore).value_or(Valuta());
        b.quantita = MyCdbl(quantita);
        r.append(b);
    }
    return r;
}

// Stops at the first missing field. The agency, ABI and CAB are tested as numbers, so "00000" is
// refused just like a blank.
bool frmBancheAzienda::verificaObbligatori()
{
    const QString titolo = didascalia();
    if (codiceZero(ui->txtCodiceAgenzia->text())) {
        avvisaRichiesto(ui->txtCodiceAgenzia, QStringLiteral("Campo obbligatorio."), titolo);
        return false;
    }
    if (ui->txtDescrizioneBanca->text().trimmed().isEmpty()) {
        avvisaRichiesto(ui->txtDescrizioneBanca, QStringLiteral("Campo obbligatorio."), titolo);
        return false;
    }
    if (codiceZero(ui->txtABI->text())) {
        avvisaRichiesto(ui->txtABI, QStringLiteral("Il codice ABI e' un campo obbligatorio."), titolo);
        return false;
    }
    if (codiceZero(ui->txtCAB->text())) {
        avvisaRichiesto(ui->txtCAB, QStringLiteral("Il codice CAB e' un campo obbligatorio."), titolo);
        return false;
    }
    return true;
}

// Hands the agency and the stamps to the engine before the base save runs, because the base knows
// only the bound fields. If the save fails the grid keeps what was typed; if it succeeds it is
// redrawn from the stamps held by the engine.
bool frmBancheAzienda::Salva_Record()
{
    agenziaNelMotore();
    // A value typed and not yet left is part of what is saved.
    if (QWidget *editor = QApplication::focusWidget(); editor && ui->grdBolli->isAncestorOf(editor))
        ui->grdBolli->setFocus(Qt::OtherFocusReason);
    // Has to follow the focus change above: the text in an open cell editor reaches its item only
    // when the editor closes, and bolliGriglia reads the items.
    banche().impostaBolli(bolliGriglia());
    if (!frmAnagraficaBase::Salva_Record())
        return false;
    mostraBolli(banche().bolliCaricati());
    return true;
}

// The engine needs the agency as well as the bank to know where the move starts, since one bank
// can have several agencies.
void frmBancheAzienda::Precedente()
{
    agenziaNelMotore();
    frmAnagraficaBase::Precedente();
}

void frmBancheAzienda::Successivo()
{
    agenziaNelMotore();
    frmAnagraficaBase::Successivo();
}

void frmBancheAzienda::F4Chiave()
{
    cercaBanca(false);
}

// Opens the bank search from either half of the key and always fills both. It works only during
// key entry, as the codes of a loaded record must not change. From the bank field the typed code
// is the starting text; from the agency the search starts with none. An empty answer leaves both
// boxes as they were.
void frmBancheAzienda::cercaBanca(bool perAgenzia)
{
    QLineEdit *campo = perAgenzia ? ui->txtCodiceAgenzia : ui->txtCodiceBanca;
    if (!campo->isEnabled() || inStatoDati())
        return;
    LostFocus_Campo(campo);
    const QString cerca = perAgenzia ? QString() : cinqueCifreBanca(ui->txtCodiceBanca->text());
    auto &s = Sessione::corrente();
    // The flag returns to its earlier value and not simply to false, so a search already under way
    // around this one stays marked.
    const bool prima = s.consegna.RicercaInCorso;
    s.consegna.RicercaInCorso = true;
    const QString r = OggettoRicerca().F4Banche(cerca, banche().db().parametri(), QStringLiteral("A"));
    s.consegna.RicercaInCorso = prima;
    window()->activateWindow();
    if (r.trimmed().isEmpty()) {
        campo->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The answer is the bank code in five characters, a blank and the agency code.
    ui->txtCodiceBanca->setText(r.left(5).trimmed());
    // For "01234 00567" the part from position 6 gives "00567"; position 5 is skipped as the
    // separator.
    ui->txtCodiceAgenzia->setText(cinqueCifreBanca(r.mid(6, 5)));
    campi().accettaValori();
    // Going to the description is what loads the chosen bank, through entrataDescrizione.
    campi().spostaFocus(ui->txtDescrizioneBanca);
}

// Composes both codes from the ABI, the CAB and the account number, with the country taken from
// the company data. Missing data ends the calculation with an explanation before anything is
// written, and existing codes are replaced only after the user answers Yes.
void frmBancheAzienda::CalcolaBBAN()
{
    auto &db = banche().db();
    const QString nazione = GetCodiceNazioneAziendaTesto(db).trimmed();
    // The ISO code is looked up only when the company has a country; a missing country and a
    // country without a code then end in the same message.
    const QString iso = nazione.isEmpty() ? QString() : GetCodiceISONazione(db, nazione).trimmed();
    const auto impossibile = [this](const QString &perche) {
        avvisi().beep();
        mostraInformazione(perche + QStringLiteral("\nImpossibile calcolare i codici."), didascalia());
    };
    if (nazione.isEmpty() || iso.isEmpty()) {
        impossibile(
            QStringLiteral("Non è stata specificata alcuna nazione azienda oppure una nazione senza codice ISO."));
        return;
    }
    if (ui->txtABI->text().trimmed().isEmpty() || ui->txtCAB->text().trimmed().isEmpty()
        || ui->txtContoOrdinante->text().trimmed().isEmpty()) {
        impossibile(
            QStringLiteral("Per poter effettuare il calcolo dei codici IBAN e BBAN deveno essere specificati il "
                           "codice ABI, il codice CAB (banca/agenzia) ed il numero di conto corrente."));
        return;
    }
    if (!ui->txtBban->text().trimmed().isEmpty()) {
        avvisi().beep();
        if (avvisi().domanda(QStringLiteral("Attenzione, verranno sovrascritti gli attuali codici IBAN e BBAN.\n"
                                            "Vuoi continuare con il calcolo dei nuovi codici?"),
                             didascalia(),
                             Avvisi::Pulsanti::SiNo,
                             Avvisi::Icona::Informazione,
                             Avvisi::Risposta::No)
            != Avvisi::Risposta::Si)
            return;
    }
    const QString bban = ComponiBBAN(ui->txtABI->text().trimmed(),
                                     ui->txtCAB->text().trimmed(),
                                     ui->txtContoOrdinante->text().trimmed());
    // An empty result means that no BBAN could be composed, and both boxes keep their present
    // content.
    if (bban.isEmpty())
        return;
    ui->txtBban->setText(bban);
    // The IBAN is built on the BBAN just composed and the ISO country code, so the two boxes are
    // always written together.
    ui->txtIBAN->setText(CalcolaCheckIBAN(bban, iso));
}

// Prints without saving first. The focus returns to the bank code only when that box is enabled;
// on a loaded record it is left alone.
void frmBancheAzienda::Stampa()
{
    (void) StampaBancheAzienda(banche().db(), didascalia(), this);
    if (ui->txtCodiceBanca->isEnabled())
        ui->txtCodiceBanca->setFocus(Qt::OtherFocusReason);
}
