/*
 * Edits one warehouse movement reason at a time on top of the register base window, which is
 * handed a CausaliMagazzino engine and does the generic work. The constructor ties widgets to
 * table columns, gives the code fields their lookups and connects the rules between fields. What a
 * plain column binding cannot carry, such as radio groups, letter flags and codes with a looked-up
 * description, goes through mostraSpeciali on the way in and leggiSpeciali on the way out. The
 * rules that open and lock fields depend on the values shown, so they run again after a row is
 * loaded or a new one is begun. The operator fields share one list, m_operatori, whose positions
 * tie each field to its column, its accepted characters and its lock.
 */
#include "warehouse/frmCausaliMagazzino.h"
#include "ui_frmCausaliMagazzino.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheContabili.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/RegistroFinestre.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "rules/CausaleMagazzino.h"
#include "warehouse/Depositi.h"
#include "warehouse/StampeMagazzino.h"

#include <QAction>
#include <QKeyEvent>

namespace {

// Asked of the current session at each lookup, so the search lambdas that use it need no captures.
const ParametriConnessione &parametri()
{
    return Sessione::corrente().database().parametri();
}

QString uno(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

frmCausaliMagazzino::frmCausaliMagazzino(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmCausaliMagazzino"),
                        QStringLiteral("Causali di magazzino"),
                        std::make_unique<CausaliMagazzino>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmCausaliMagazzino>())
{
    // The widgets exist only from here on; the operator list and the bindings below take their
    // pointers.
    ui->setupUi(contenuto());
    causali().titoloErrori = didascalia();
    // Position carries the meaning: entry i is stored in colonneOperatori().at(i), typed against
    // caratteriOperatore(i), and opened or locked by the indexes razionalizza returns. Index 2,
    // for example, is txtQtaCarichi in all of them. Moving a field here without moving it in those
    // lists would store its operator under another column.
    m_operatori = {ui->txtQtaGiacenzaIniziale,
                   ui->txtValoreGiacenzaIniziale,
                   ui->txtQtaCarichi,
                   ui->txtQtaAltriCarichi,
                   ui->txtValoreCarichi,
                   ui->txtQtaScarichi,
                   ui->txtQtaAltriScarichi,
                   ui->txtValoreScarichi,
                   ui->txtQtaFiscCarichi,
                   ui->txtValFiscCarichi,
                   ui->txtQtaImpegnato,
                   ui->txtValoreImpegnato,
                   ui->txtQtaOrdinato,
                   ui->txtValoreOrdinato,
                   ui->txtDataUltimoAcquisto,
                   ui->txtUltimoCostoAcquisto,
                   ui->txtDataUltimaVendita};

    dichiaraChiave(ui->txtCodiceCausale, ui->lblCodice);
    dichiaraDescrizione(ui->txtDescrizioneCausale, ui->lblDescrizione);
    campi().aggiungi(ui->txtCodiceCausale, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    // Widget name on the left, column name on the right. The column names are keys of the row map,
    // so accents and odd spellings have to stay exactly as they are. The four ticks from "Dati
    // Documenti Obbligatori" to "Genera Statistiche", and the print name, are bound here and also
    // written by leggiSpeciali.
    const QList<std::pair<const char *, const char *>> colonne = {
        {"txtDescrizioneCausale", "Descrizione Causale"},
        {"chkDatiDocumento", "Dati Documenti Obbligatori"},
        {"chkQuantita", "Quantità Obbligatoria"},
        {"chkValore", "Valore Obbligatorio"},
        {"chkStatistiche", "Genera Statistiche"},
        {"txtSerieProposta", "Serie Proposta"},
        {"txtCausaleContabile", "Causale Contabile Proposta"},
        {"cmbTipoDDT", "Tipo ddt"},
        {"cmbTipoFattura", "Tipo fattura"},
        {"txtDesCausaleTrasporto", "Des Causale Trasporto"},
        {"cmbNomeStampa", "Nome stampa parametrica"},
        {"chkCreazioneLotti", "Creazione lotti automatica"},
        {"chkScadenze", "OperativitàScadenze"},
        {"txtDesDocumentoRiferimenti", "Des Documento Riferimenti"},
        {"txtLibero0", "Libero 1"},
        {"txtLibero1", "Libero 2"},
        {"chkMovimentoCollegato", "Movimento Collegato"},
    };
    for (const auto &[nome, colonna] : colonne)
        lega(QString::fromUtf8(nome), QString::fromUtf8(colonna));
    // A radio group stands for one letter in one column, so its buttons get no column binding.
    // They are only observed, and mostraSpeciali and leggiSpeciali translate between the checked
    // button and the letter. The same holds for chkFunzionamento below.
    for (QAbstractButton *b : ui->optControparte->buttons())
        osserva(b);
    for (QAbstractButton *b : ui->optPrezzo->buttons())
        osserva(b);
    osserva(ui->chkFunzionamento);
    // Both codes are brought to trimmed capitals on leaving the field, so " a1" becomes "A1".
    for (QLineEdit *c : {ui->txtSerieProposta, ui->txtCausaleContabile})
        campi().allUscita(c, [c] { c->setText(c->text().trimmed().toUpper()); });

    // The seventeen operators: one character each, of the ones the operator accepts.
    const QStringList colonneOperatori = CausaleMagazzino::colonneOperatori();
    // Runs over the fields and takes the column at the same index, so colonneOperatori must have
    // at least as many entries as m_operatori.
    for (int i = 0; i < m_operatori.size(); ++i) {
        QLineEdit *op = m_operatori.at(i);
        lega(op, colonneOperatori.at(i));
        op->setMaxLength(1);
        op->setAlignment(Qt::AlignCenter);
        // Typing in these fields is handled in eventFilter, which replaces the character instead
        // of inserting one.
        op->installEventFilter(this);
        // textChanged, unlike textEdited, also fires for setText and clear, which is how
        // eventFilter changes an operator. Without it the locks and the stock direction would not
        // follow the keys typed.
        connect(op, &QLineEdit::textChanged, this, [this] { Razionalizza_campi(); });
    }

    // Code fields of other tables.
    const auto deposito = [this](QLineEdit *campo, QLineEdit *descrizione) {
        // Shared set-up of the two depot fields, which differ only in the field that receives the
        // description. The key is formatted by Depositi, the same routine leggiSpeciali applies
        // before storing, so the code looked up and the code stored have one form.
        CampoCodice c;
        c.finestra = QStringLiteral("frmDepositi");
        c.campoFocus = QStringLiteral("txtDescrizione");
        c.campoChiave = QStringLiteral("txtDeposito");
        c.cifre = true;
        c.formatta = [](const QString &t) { return Depositi::formattaCodice(t); };
        c.descrivi = [this](const QString &k) { return causali().descrizioneDeposito(k); };
        c.descrizione = descrizione;
        c.messaggio = QStringLiteral("Codice deposito non in archivio.");
        c.cerca = [](QLineEdit *f, std::function<void()> fatto) {
            ApriRicercaDaCampo(
                f, [](clsRicerca &r, const QString &t) { return r.F4Depositi(t, parametri()); }, fatto);
        };
        codice(campo, std::move(c));
    };
    deposito(ui->txtDeposito, ui->txtDesDeposito);
    deposito(ui->txtDepositoControparte, ui->txtDesDepositoControparte);
    {
        // A reason can point to another reason, so this field names this same window as the place
        // to edit its codes and finds the description in the same table as the main key.
        CampoCodice c;
        c.finestra = QStringLiteral("frmCausaliMagazzino");
        c.campoFocus = QStringLiteral("txtDescrizioneCausale");
        c.campoChiave = QStringLiteral("txtCodiceCausale");
        c.cifre = true;
        c.formatta = [](const QString &t) { return CausaliMagazzino::formattaCodice(t); };
        c.descrivi = [this](const QString &k) { return causali().descrizione(k); };
        c.descrizione = ui->txtDesCausaleCollegata;
        c.messaggio = QStringLiteral("Codice causale di magazzino non in archivio.");
        c.cerca = [](QLineEdit *f, std::function<void()> fatto) {
            ApriRicercaDaCampo(
                f, [](clsRicerca &r, const QString &t) { return r.F4CauMag(t, parametri()); }, fatto);
        };
        codice(ui->txtCausaleCollegata, std::move(c));
    }
    {
        CampoCodice c;
        c.cifre = true;
        // Pads a single character to two: "5" and " 5 " both give "05", while "12" stays as it is.
        // The empty text is returned before the padding, otherwise a blank field would turn into
        // "0".
        c.formatta = [](const QString &t) {
            const QString s = t.trimmed();
            if (s.isEmpty() || s.size() >= 2)
                return s;
            return QStringLiteral("0") + s;
        };
        // Unlike the depot and linked-reason descriptions, this one has a column of its own, bound
        // above, so the text it fills in is saved with the reason.
        c.descrivi = [this](const QString &k) { return causali().descrizioneTrasporto(k); };
        c.descrizione = ui->txtDesCausaleTrasporto;
        c.messaggio = QStringLiteral("CODICE non in archivio.");
        c.comando = QStringLiteral("mnuDatiDDT");
        c.cerca = [](QLineEdit *f, std::function<void()> fatto) {
            ApriRicercaDaCampo(
                f,
                [](clsRicerca &r, const QString &t) { return r.F4Spedizioni(t, parametri(), QStringLiteral("C")); },
                fatto);
        };
        codice(ui->txtCausaleTrasporto, std::move(c));
    }
    // An empty code is accepted, since the proposal is optional. Otherwise the code must exist in
    // the archive picked by ArchivioContropartite. The description returned is dropped because no
    // field shows it; only the flag set by the call decides.
    campi().validazione(ui->txtCausaleContabile, [this] {
        QLineEdit *c = ui->txtCausaleContabile;
        c->setText(c->text().trimmed().toUpper());
        if (c->text().isEmpty())
            return true;
        bool annulla = false;
        DatabaseAzienda &db = causali().db();
        if (Sessione::corrente().azienda.ArchivioContropartite == 1)
            (void) GetDescrizioneCausaleContabile(db, c->text(), &annulla);
        else
            (void) GetDescrizioneCausaleCollegamento(db, c->text(), &annulla);
        return !annulla;
    });
    // Chooses its archive by the same setting as the validation above. The two have to agree, or
    // the list would offer codes that the field then refuses.
    CollegaF4(campi(), ui->txtCausaleContabile, [](clsRicerca &r, const QString &t) {
        return Sessione::corrente().azienda.ArchivioContropartite == 1 ? r.F4CausaliContabili(t, parametri())
                                                                       : r.F4CausaliContabiliColl(t, parametri());
    });
    // With ArchivioContropartite at 1 there is nothing to open from here, so the key only tells
    // where these codes are kept; otherwise it runs the command that opens their window.
    suTasto(ui->txtCausaleContabile, Qt::Key_F3, [this] {
        if (Sessione::corrente().azienda.ArchivioContropartite == 1) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Codificare le causali contabili su Brunasco, Contabilità, Causali Contabili."),
                         didascalia());
        } else {
            RegistroFinestre::eseguiComando(QStringLiteral("mnuCausaliContabili"));
        }
    });

    // Rules between fields.
    connect(ui->chkMovimentoCollegato, &QCheckBox::clicked, this, [this] { regolaCollegato(); });
    // toggled fires for setChecked too, so the caption follows a row being loaded. The
    // linked-movement tick above uses clicked, which setChecked does not fire; that is why
    // nuovoRecord and dopoCaricamento call regolaCollegato themselves.
    connect(ui->chkFunzionamento, &QCheckBox::toggled, this, [this] { regolaFunzionamento(); });
    campi().allUscita(ui->cmbTipoDDT, [this] { regolaTipoDDT(); });
    connect(ui->cmbTipoDDT, &QComboBox::currentIndexChanged, this, [this] { regolaTipoDDT(); });
    // The invoice type stays locked until this button is pressed. It has to be unlocked before the
    // focus moves, as a disabled widget cannot take it.
    connect(ui->cmdTipoFattura, &QPushButton::clicked, this, [this] {
        bloccaTipoFattura(false);
        ui->cmbTipoFattura->setFocus(Qt::OtherFocusReason);
    });
    didascalieLibere(QStringLiteral("Causali di magazzino: Libero "), {ui->lblLibero0, ui->lblLibero1});
    comandoFinestra(QStringLiteral("mnuCausaliMagazzino"));
    ricercaChiave([](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo, [](clsRicerca &r, const QString &t) { return r.F4CauMag(t, parametri()); }, fatto);
    });

    // The lists are filled before the form is blanked, because Azzera_Campi sets the print name's
    // text and locks the invoice type, and should find both boxes ready.
    InitControlli();
    Azzera_Campi();
}

frmCausaliMagazzino::~frmCausaliMagazzino() = default;

// The cast holds because the constructor gives the base a CausaliMagazzino as its engine; changing
// the type built there would break it.
CausaliMagazzino &frmCausaliMagazzino::causali() const
{
    return static_cast<CausaliMagazzino &>(motore());
}

// Each list is cleared first, so a second call does not double the entries. The print names start
// with an empty entry, which allows a reason without one. For the two types the position in the
// list is what verificaObbligatori passes on, so the order given by the engine matters.
void frmCausaliMagazzino::InitControlli()
{
    ui->cmbNomeStampa->clear();
    ui->cmbNomeStampa->addItem(QString());
    ui->cmbNomeStampa->addItems(causali().nomiStampeParametriche());
    ui->cmbTipoDDT->clear();
    ui->cmbTipoDDT->addItems(CausaliMagazzino::tipiDDT());
    ui->cmbTipoFattura->clear();
    ui->cmbTipoFattura->addItems(CausaliMagazzino::tipiFattura());
}

// The base goes first, then the parts it has no column binding for. A radio group cannot be
// emptied by unchecking, so its neutral button is checked instead.
void frmCausaliMagazzino::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    ui->optNessuna->setChecked(true);
    ui->optNessuno->setChecked(true);
    ui->chkFunzionamento->setChecked(false);
    // Called by hand because toggled stays silent when the box was already unticked, as it can be
    // on the first run, and the caption would not be set.
    regolaFunzionamento();
    // These fields are derived from other values, so they have to be emptied here or they would
    // still describe the previous record.
    for (QLineEdit *d : {ui->txtDesDeposito,
                         ui->txtDesDepositoControparte,
                         ui->txtDesCausaleCollegata,
                         ui->txtDesCausaleTrasporto,
                         ui->txtEsistenza})
        d->clear();
    ui->cmbNomeStampa->setEditText(QString());
    bloccaTipoFattura(true);
}

QString frmCausaliMagazzino::testoStatoChiave() const
{
    return QStringLiteral(" Digitare il codice causale di magazzino da inserire o da visualizzare.(Premere F4 per la "
                          "lista dei codici) (Premere F3 per avere una ulteriore pagina)");
}

QString frmCausaliMagazzino::testoStatoDescrizione() const
{
    return QStringLiteral(" Digitare la descrizione della causale di magazzino.");
}

// Applies the field rules to the blank record. azzeraVariato comes last, so that whatever the
// rules touch does not count as a change made by the user.
void frmCausaliMagazzino::nuovoRecord()
{
    regolaCollegato();
    regolaTipoDDT();
    Razionalizza_campi();
    bloccaTipoFattura(true);
    azzeraVariato();
}

void frmCausaliMagazzino::mostraSpeciali(const QVariantMap &riga)
{
    // Case and surrounding blanks are ignored: "c " selects the customer. An empty column or an
    // unexpected letter falls back to the neutral button, so one button is checked for whatever
    // the row holds.
    const QString controparte = riga.value(QStringLiteral("controparte")).toString().trimmed().toUpper();
    (controparte == QLatin1String("C")   ? ui->optCliente
     : controparte == QLatin1String("F") ? ui->optFornitore
                                         : ui->optNessuna)
        ->setChecked(true);
    const QString prezzo = riga.value(QStringLiteral("Prezzo proposto")).toString().trimmed().toUpper();
    // The neutral button is the starting choice, so a letter other than U, P, R or S, the stored
    // "N" included, ends on it.
    QRadioButton *p = ui->optNessuno;
    if (prezzo == QLatin1String("U"))
        p = ui->optUltimoCosto;
    else if (prezzo == QLatin1String("P"))
        p = ui->optListino;
    else if (prezzo == QLatin1String("R"))
        p = ui->optListinoRicarico;
    else if (prezzo == QLatin1String("S"))
        p = ui->optCostoStandard;
    p->setChecked(true);
    // Only "N" unticks the box. "M" ticks it, and so does an empty or missing column, because the
    // test is for difference from "N".
    ui->chkFunzionamento->setChecked(riga.value(QStringLiteral("Funzionamento")).toString().trimmed()
                                     != QLatin1String("N"));
    ui->cmbNomeStampa->setEditText(riga.value(QStringLiteral("Nome stampa parametrica")).toString());
    const QList<std::tuple<QLineEdit *, QLineEdit *, const char *>> codici = {
        {ui->txtDeposito, ui->txtDesDeposito, "Deposito"},
        {ui->txtDepositoControparte, ui->txtDesDepositoControparte, "Deposito Controparte"},
        {ui->txtCausaleCollegata, ui->txtDesCausaleCollegata, "Causale Collegata"},
        {ui->txtCausaleTrasporto, ui->txtDesCausaleTrasporto, "Cod Causale Trasporto"},
    };
    // The loop recognises the kind of code by its description widget: the transport reason is
    // skipped, the linked reason is looked up among the reasons, and the rest among the depots.
    for (const auto &[campo, descrizione, colonna] : codici) {
        const QString k = riga.value(QString::fromUtf8(colonna)).toString().trimmed();
        campo->setText(k);
        if (descrizione == ui->txtDesCausaleTrasporto)
            continue; // stored with the reason
        // A code that is no longer in its archive stays visible with an empty description. An
        // empty code is not looked up at all.
        std::optional<QString> d;
        if (!k.isEmpty())
            d = descrizione == ui->txtDesCausaleCollegata ? causali().descrizione(k) : causali().descrizioneDeposito(k);
        descrizione->setText(d.value_or(QString()));
    }
}

// Runs the same rules as for a new record, now on the loaded values. The invoice type is locked
// again because the previous record may have left it open.
void frmCausaliMagazzino::dopoCaricamento(const QVariantMap &)
{
    regolaCollegato();
    regolaTipoDDT();
    Razionalizza_campi();
    bloccaTipoFattura(true);
}

// The counterpart of mostraSpeciali: the letters written here must be the ones read there. With no
// special button checked both groups give "N".
void frmCausaliMagazzino::leggiSpeciali(QVariantMap &v) const
{
    v.insert(QStringLiteral("controparte"),
             ui->optCliente->isChecked()     ? QStringLiteral("C")
             : ui->optFornitore->isChecked() ? QStringLiteral("F")
                                             : QStringLiteral("N"));
    QString prezzo = QStringLiteral("N");
    if (ui->optUltimoCosto->isChecked())
        prezzo = QStringLiteral("U");
    else if (ui->optListino->isChecked())
        prezzo = QStringLiteral("P");
    else if (ui->optListinoRicarico->isChecked())
        prezzo = QStringLiteral("R");
    else if (ui->optCostoStandard->isChecked())
        prezzo = QStringLiteral("S");
    v.insert(QStringLiteral("Prezzo proposto"), prezzo);
    v.insert(QStringLiteral("Funzionamento"),
             ui->chkFunzionamento->isChecked() ? QStringLiteral("M") : QStringLiteral("N"));
    // "0"/"1" texts, not numbers.
    v.insert(QStringLiteral("Dati Documenti Obbligatori"), uno(ui->chkDatiDocumento->isChecked()));
    v.insert(QStringLiteral("Quantità Obbligatoria"), uno(ui->chkQuantita->isChecked()));
    v.insert(QStringLiteral("Valore Obbligatorio"), uno(ui->chkValore->isChecked()));
    v.insert(QStringLiteral("Genera Statistiche"), uno(ui->chkStatistiche->isChecked()));
    // The codes are formatted again at this point, so the stored form does not depend on the field
    // having been left first. The transport code is only trimmed; its padding comes from the
    // field's own formatting.
    v.insert(QStringLiteral("Deposito"), Depositi::formattaCodice(ui->txtDeposito->text()));
    v.insert(QStringLiteral("Deposito Controparte"), Depositi::formattaCodice(ui->txtDepositoControparte->text()));
    v.insert(QStringLiteral("Causale Collegata"), CausaliMagazzino::formattaCodice(ui->txtCausaleCollegata->text()));
    v.insert(QStringLiteral("Cod Causale Trasporto"), ui->txtCausaleTrasporto->text().trimmed());
    v.insert(QStringLiteral("Nome stampa parametrica"), ui->cmbNomeStampa->currentText().trimmed());
}

// The engine decides whether the record is complete and names the first field at fault; this
// method only takes the user there. Both types are passed as list positions, not as texts.
bool frmCausaliMagazzino::verificaObbligatori()
{
    CausaliMagazzino::Dati d;
    d.codice = chiave();
    d.descrizione = ui->txtDescrizioneCausale->text();
    d.tipoDDT = ui->cmbTipoDDT->currentIndex();
    d.causaleTrasporto = ui->txtCausaleTrasporto->text();
    d.tipoFattura = ui->cmbTipoFattura->currentIndex();
    switch (causali().verificaObbligatori(d, didascalia())) {
    case CausaliMagazzino::Campo::Nessuno:
        return true;
    case CausaliMagazzino::Campo::Codice:
        // The key may be disabled while the data are being edited, and a disabled field would not
        // accept the focus.
        ui->txtCodiceCausale->setEnabled(true);
        ui->txtCodiceCausale->setFocus(Qt::OtherFocusReason);
        return false;
    case CausaliMagazzino::Campo::Descrizione:
        SelezionaTestoControllo(ui->txtDescrizioneCausale);
        return false;
    case CausaliMagazzino::Campo::CausaleTrasporto:
        SelezionaTestoControllo(ui->txtCausaleTrasporto);
        return false;
    case CausaliMagazzino::Campo::TipoFattura:
        // The type is normally locked, so it is opened here without waiting for its button.
        bloccaTipoFattura(false);
        ui->cmbTipoFattura->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Reached only if the engine returns a value with no case above; the save is then refused.
    return false;
}

// Does nothing outside data entry, since it would otherwise open operator fields while the key is
// still being chosen.
void frmCausaliMagazzino::Razionalizza_campi()
{
    if (!inStatoDati())
        return;
    // All the operators are read before any field is touched, because the rules look at them
    // together. The list keeps the order of m_operatori, so the indexes that come back can be used
    // on it directly.
    QStringList testi;
    for (QLineEdit *op : m_operatori)
        testi << op->text();
    const auto a = CausaliMagazzino::razionalizza(testi);
    for (int i : a.abilita)
        ColoraControlliAttivi(m_operatori.at(i));
    for (int i : a.blocca)
        ColoraControlliInattivi(m_operatori.at(i));
    using C = CausaleMagazzino;
    ui->txtEsistenza->setText(CausaliMagazzino::getOperativitaEsistenza(testi.at(C::GiacenzaIniziale),
                                                                        testi.at(C::Carichi),
                                                                        testi.at(C::AltriCarichi),
                                                                        testi.at(C::Scarichi),
                                                                        testi.at(C::AltriScarichi)));
}

// The linked reason and the counterpart depot only make sense for a linked movement, so fields and
// labels open and close together with the tick.
void frmCausaliMagazzino::regolaCollegato()
{
    const bool on = ui->chkMovimentoCollegato->isChecked();
    for (QLineEdit *c : {ui->txtCausaleCollegata, ui->txtDepositoControparte}) {
        if (on)
            ColoraControlliAttivi(c);
        else
            ColoraControlliInattivi(c);
    }
    ui->lblCausaleCollegata->setEnabled(on);
    ui->lblDepositoControparte->setEnabled(on);
}

// Any position after the first takes the choice of no counterpart away. The first position, or -1
// for an empty list, gives it back, but only during data entry: the box also signals while the
// lists are filled, when the button must stay closed.
void frmCausaliMagazzino::regolaTipoDDT()
{
    const bool ddt = ui->cmbTipoDDT->currentIndex() > 0;
    ui->optNessuna->setEnabled(!ddt && inStatoDati());
}

void frmCausaliMagazzino::regolaFunzionamento()
{
    ui->chkFunzionamento->setText(ui->chkFunzionamento->isChecked() ? QStringLiteral("No memorizzazione movim.")
                                                                    : QStringLiteral("Funzionamento normale"));
}

void frmCausaliMagazzino::bloccaTipoFattura(bool blocca)
{
    if (blocca)
        ColoraControlliInattivi(ui->cmbTipoFattura);
    else
        ColoraControlliAttivi(ui->cmbTipoFattura);
}

bool frmCausaliMagazzino::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *op = qobject_cast<QLineEdit *>(o);
        // The filter can also receive keys of other widgets; those give -1 here and go on to the
        // base untouched.
        const int i = op ? int(m_operatori.indexOf(op)) : -1;
        if (i >= 0) {
            auto *k = static_cast<QKeyEvent *>(e);
            const QString t = k->text();
            // Either key empties the field wherever the cursor stands. clear does not count as
            // typing for the line edit, so the change is marked by hand.
            if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete) {
                op->clear();
                segnaVariato();
                return true;
            }
            // Shortcuts with Ctrl or Alt, and keys without printable text such as arrows, Tab or
            // F4, are left to the base, so moving around and searching still work.
            if (!t.isEmpty() && t.at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                // The new character replaces the old one: with one already in the field, the
                // maximum length of 1 would make a normal insertion fail. A space is accepted in
                // every operator; the other characters depend on the position. A refused one beeps
                // and is swallowed, leaving the old value.
                if (t == QStringLiteral(" ") || CausaliMagazzino::caratteriOperatore(i).contains(t)) {
                    op->setText(t);
                    segnaVariato();
                } else {
                    avvisi().beep();
                }
                return true;
            }
        }
    }
    return frmAnagraficaBase::eventFilter(o, e);
}

// The result of the print is discarded, so the window carries on unchanged whatever comes of it.
void frmCausaliMagazzino::Stampa()
{
    (void) StampeMagazzino::stampaCausali(causali(), this);
}
