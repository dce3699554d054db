/*
 * Runs the window of the other parties, with one engine object reading and writing the rows. The
 * constructor binds widgets to columns, attaches the checks and lookups, then loads the stored
 * captions and clears the fields. From key entry a row reaches the screen as new, through
 * nuovoRecord, or as stored, through mostraSpeciali and then dopoCaricamento; both paths set
 * m_nuovo. That flag decides whether a repeated VAT number is questioned and whether Salva_Record
 * first secures a free code.
 */
#include "masterdata/frmAnagraficheComuni.h"
#include "ui_frmAnagraficheComuni.h"

#include "controls/ui/ModFormattazioneCampi.h"
#include "core/ui/ControlliForm.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/Programmi.h"
#include "core/Sessione.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "masterdata/StampaAnagraficheComuni.h"
#include "masterdata/ui/RicercaLocalita.h"

namespace {

// Besides being the window's title, this text is part of the names under which the captions are
// stored, so changing it would leave the captions already saved unread.
const QString Didascalia = QStringLiteral("Altre anagrafiche");

// Passed to ricercaChiave as the key field's lookup. The party type is an empty string, where the
// customers' and suppliers' window passes its own, and the filter flag starts as false.
void cercaAnagrafica(QLineEdit *campo, std::function<void()> fatto)
{
    ApriRicercaDaCampo(
        campo,
        [](clsRicerca &r, const QString &t) {
            bool filtri = false;
            return r.F4CliFor(t, Sessione::corrente().database().parametri(), QString(), &filtri);
        },
        fatto);
}

// Shared by the three nation fields; `fatto` is handed on to the lookup unchanged.
void cercaNazione(QLineEdit *campo, std::function<void()> fatto)
{
    ApriRicercaDaCampo(
        campo,
        [](clsRicerca &r, const QString &t) { return r.F4Nazioni(t, Sessione::corrente().database().parametri()); },
        fatto);
}

} // namespace

// The engine is created here as AnagraficheComuni, which is what the cast in anagrafiche() relies
// on.
frmAnagraficheComuni::frmAnagraficheComuni(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmAnagraficheComuni"),
                        Didascalia,
                        std::make_unique<AnagraficheComuni>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmAnagraficheComuni>())
{
    // Must come before everything below, which uses the widgets it creates.
    ui->setupUi(contenuto());
    // What the window only shows stays greyed in every state.
    for (QLineEdit *e : contenuto()->findChildren<QLineEdit *>())
        if (e->isReadOnly())
            e->setEnabled(false);
    anagrafiche().titoloErrori = Didascalia;
    dichiaraChiave(ui->txtCodiceAnagrafico, ui->lblCod);
    dichiaraDescrizione(ui->txtRagioneSociale, ui->lblDes);
    // The key accepts digits only, unlike the nation codes, which are letters or digits put in
    // capitals.
    campi().aggiungi(ui->txtCodiceAnagrafico, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    // Widget names on the left, column names on the right; a field missing from this list is
    // neither loaded nor saved by the base unless it is bound further down or handled by
    // mostraSpeciali and leggiSpeciali. The first two free fields are listed here because their
    // columns begin with a small letter.
    const QList<std::pair<const char *, const char *>> colonne = {
        {"txtRagioneSociale", "Ragione Sociale"},
        {"txtRagioneSociale2", "Ragione Sociale 2"},
        {"txtIndirizzo", "Indirizzo"},
        {"txtLocalità", "Località"},
        {"txtProvincia", "Provincia"},
        {"txtTelefono", "Telefono"},
        {"txtFax", "Fax"},
        {"txtCellulare", "Cellulare"},
        {"txtTelefono2", "Telefono2"},
        {"txtFax2", "Fax2"},
        {"txtCellulare2", "Cellulare2"},
        {"txtPI", "Partita Iva"},
        {"txtCodiceNazione", "Codice Nazione"},
        {"txtCF", "Codice Fiscale"},
        {"chkPersonaFisica", "Persona Fisica"},
        {"chkRichiestaDati", "Richiesta trattamento dati"},
        {"chkAutorizzazioneDati", "Autorizzazione trattamento dati"},
        {"txtCodiceSelezione", "Codice selezione"},
        {"txtLibero1", "Libero1"},
        {"txtContatto", "Contatto"},
        {"txtEmail", "E-mail"},
        {"txtPEC", "PEC"},
        {"txtWeb", "Sito Web"},
        {"txtUtenteWeb", "User Web"},
        {"txtPasswordWeb", "Password Web"},
        {"txtCognome", "Cognome"},
        {"txtNome", "Nome"},
        {"txtLocalitàNascita", "Località nascita"},
        {"txtProvinciaNascita", "Provincia nascita"},
        {"txtCodiceNazioneNascita", "Nazione nascita"},
        {"txtCodiceNazioneDomicilio", "Nazione domicilio"},
        {"txtDataNascita", "Data nascita"},
        {"txtNote", "NOTE"},
        {"chkObsoleto", "Obsoleto"},
        {"txtLibero_0", "libero2"},
        {"txtLibero_1", "libero3"},
    };
    for (const auto &[nome, colonna] : colonne)
        lega(QString::fromUtf8(nome), QString::fromUtf8(colonna));
    // The column number is two above the widget number: txtLibero_2 goes to Libero4 and
    // txtLibero_8 to Libero10.
    for (int i = 2; i < 9; ++i)
        lega(QStringLiteral("txtLibero_%1").arg(i), QStringLiteral("Libero%1").arg(i + 2));
    lega(ui->txtCap, QStringLiteral("Cap"), GestoreCampi::Filtro::SoloNumeri);
    // Capitals are applied when the field is left, so the stored text has one form whatever the
    // user typed.
    for (QLineEdit *e : {ui->txtProvincia, ui->txtProvinciaNascita, ui->txtCodiceSelezione})
        campi().allUscita(e, [e] { e->setText(e->text().toUpper()); });

    // Each entry holds the code field, the field showing its description and the ending added to
    // the message title, which tells the user which of the three nations is wrong.
    const QList<std::tuple<QLineEdit *, QLineEdit *, const char *>> nazioni = {
        {ui->txtCodiceNazione, ui->txtDescrizioneNazione, " - Codice nazione"},
        {ui->txtCodiceNazioneNascita, ui->txtDescrizioneNazioneNascita, " - Codice NazioneNascita"},
        {ui->txtCodiceNazioneDomicilio, ui->txtDescrizioneNazioneDomicilio, " - Codice NazioneDomicilio"},
    };
    // The three fields follow the same rules; only the widgets and the title ending differ.
    for (const auto &[codice, descrizione, suffisso] : nazioni) {
        CampoCodice c;
        c.finestra = QStringLiteral("frmNazioni");
        c.campoFocus = QStringLiteral("txtDescrizioneNazione");
        c.campoChiave = QStringLiteral("txtCodiceNazione");
        c.formatta = [](const QString &t) { return t.trimmed().toUpper(); };
        // Fills the description as a side effect of the check: an unknown code blanks it and
        // returns no value, so the name of an earlier nation does not stay beside a wrong code.
        c.descrivi = [this, d = descrizione](const QString &k) -> std::optional<QString> {
            const auto des = anagrafiche().descrizioneNazione(k);
            d->setText(des.value_or(QString()));
            return des;
        };
        c.messaggio = QStringLiteral("Codice nazione non in archivio.");
        c.suffissoTitolo = QString::fromUtf8(suffisso);
        c.cerca = cercaNazione;
        // Written with `this->` because the loop variable `codice` hides the method of the same
        // name.
        this->codice(codice, std::move(c));
        // An emptied code is a separate case: its description is cleared on leaving the field,
        // with no search in the nations.
        campi().allUscita(codice, [codice, d = descrizione] {
            if (codice->text().trimmed().isEmpty())
                d->clear();
        });
    }
    // The town from the place list, with its province and post code.
    const auto localita = [this] { CercaLocalita(ui->txtLocalità, ui->txtProvincia, ui->txtCap); };
    suTasto(ui->txtLocalità, Qt::Key_F4, localita);
    CercaAlClic(ui->lblLocalità, localita);
    // The warning runs when the VAT number is validated, and its answer decides whether the value
    // is accepted.
    campi().validazione(ui->txtPI, [this] { return avvisoDoppione(); });
    // The clicked signal fires for the user's clicks only, not when code sets the box. That is why
    // nuovoRecord and dopoCaricamento call regolaPersonaFisica themselves.
    connect(ui->chkPersonaFisica, &QCheckBox::clicked, this, [this] { regolaPersonaFisica(); });
    connect(ui->cmdGenera, &QPushButton::clicked, this, [this] { genera(); });
    connect(ui->cmdEmail, &QPushButton::clicked, this, [this] { ApriMailTo(ui->txtEmail->text()); });
    didascalieLibere(QStringLiteral("Libero "), etichetteLibere());
    // Replaces the label texts of the form with the captions the user stored.
    LoadControlli();
    comandoFinestra(QStringLiteral("mnuAnagraficheComuni"));
    ricercaChiave(cercaAnagrafica);
    Aggiorna_ultimo_codice();
    Azzera_Campi();
}

frmAnagraficheComuni::~frmAnagraficheComuni() = default;

AnagraficheComuni &frmAnagraficheComuni::anagrafiche() const
{
    return static_cast<AnagraficheComuni &>(motore());
}

// Gives the ten labels in a fixed order: positions 0 to 8 are lblLibero_0 to lblLibero_8 and
// position 9 is lblLibero1. LoadControlli and SaveControlli build the stored names from these
// positions, so the order must not change. The labels must exist in the form, as both use them
// without a null test.
QList<QLabel *> frmAnagraficheComuni::etichetteLibere() const
{
    QList<QLabel *> l;
    for (int i = 0; i < 9; ++i)
        l << findChild<QLabel *>(QStringLiteral("lblLibero_%1").arg(i));
    return l << ui->lblLibero1;
}

// Captions are stored per installation as "Libero <i> <caption>", "Libero1 9 <caption>" for the
// one shown in the lookup; the own caption, so a linked window shares them.
void frmAnagraficheComuni::LoadControlli()
{
    const auto l = etichetteLibere();
    for (int i = 0; i < l.size(); ++i) {
        // Position 3 gives "Libero 3 Altre anagrafiche" and position 9 gives "Libero1 9 Altre
        // anagrafiche".
        const QString nome = (i < 9 ? QStringLiteral("Libero %1 ") : QStringLiteral("Libero1 %1 ")).arg(i) + Didascalia;
        // The label's present text is the default, so a caption never renamed keeps the wording of
        // the form.
        l.at(i)->setText(LeggiRiferimento(nome, l.at(i)->text()));
    }
}

void frmAnagraficheComuni::SaveControlli()
{
    const auto l = etichetteLibere();
    for (int i = 0; i < l.size(); ++i) {
        // The name must be built exactly as in LoadControlli, or the saved caption would not be
        // found at the next opening.
        const QString nome = (i < 9 ? QStringLiteral("Libero %1 ") : QStringLiteral("Libero1 %1 ")).arg(i) + Didascalia;
        (void) ScriviRiferimento(nome, l.at(i)->text());
    }
}

void frmAnagraficheComuni::Aggiorna_ultimo_codice()
{
    ui->txtUltimoCodice->setText(anagrafiche().ultimoCodice());
}

QString frmAnagraficheComuni::formattaChiave(const QString &testo) const
{
    return AnagraficheComuni::formattaCodice(testo);
}

QString frmAnagraficheComuni::testoStatoChiave() const
{
    return QStringLiteral(" CAMPO OBBL. - Digitare il Codice delle altre anagrafiche da inserire o da visualizzare. "
                          "(Premere F4 per la lista dei codici) (Premere F3 per avere una ulteriore pagina)");
}

QString frmAnagraficheComuni::testoStatoDescrizione() const
{
    return QStringLiteral(" CAMPO OBBLIGATORIO - Digitare la Ragione Sociale delle altre anagrafiche");
}

void frmAnagraficheComuni::dopoStatoChiave()
{
    ui->cmdGenera->setEnabled(true);
    // Read again at each return to key entry, so a code proposed by genera starts from the latest
    // stored one.
    Aggiorna_ultimo_codice();
}

void frmAnagraficheComuni::Azzera_Campi()
{
    // The base clears the bound fields; the nation descriptions are bound to no column and are
    // cleared here.
    frmAnagraficaBase::Azzera_Campi();
    for (QLineEdit *e :
         {ui->txtDescrizioneNazione, ui->txtDescrizioneNazioneNascita, ui->txtDescrizioneNazioneDomicilio})
        e->clear();
    // M is the starting choice for a row with nothing stored.
    ui->optM->setChecked(true);
    // Comes last, so that the changes made by the clearing itself do not count as edits by the
    // user.
    azzeraVariato();
}

// The flag stays true until a save succeeds or a stored row is shown.
void frmAnagraficheComuni::nuovoRecord()
{
    m_nuovo = true;
    ui->cmdGenera->setEnabled(false);
    // The box was changed by code and not by a click, so the personal fields have to be adjusted
    // explicitly.
    regolaPersonaFisica();
}

void frmAnagraficheComuni::mostraSpeciali(const QVariantMap &riga)
{
    // A stored row already owns its VAT number, so the duplicate question is switched off for it.
    m_nuovo = false;
    ui->cmdGenera->setEnabled(false);
    const QString sesso = riga.value(QStringLiteral("Sesso")).toString();
    if (sesso == QLatin1String("M"))
        ui->optM->setChecked(true);
    else if (sesso == QLatin1String("F"))
        ui->optF->setChecked(true);
}

void frmAnagraficheComuni::dopoCaricamento(const QVariantMap &)
{
    // Descriptions are not stored with the row: they are looked up from the codes already on
    // screen, so this has to run after the fields are filled. An unknown or missing nation gives
    // an empty description.
    for (auto [codice, descrizione] : {std::pair{ui->txtCodiceNazione, ui->txtDescrizioneNazione},
                                       std::pair{ui->txtCodiceNazioneNascita, ui->txtDescrizioneNazioneNascita},
                                       std::pair{ui->txtCodiceNazioneDomicilio, ui->txtDescrizioneNazioneDomicilio}})
        descrizione->setText(anagrafiche().descrizioneNazione(codice->text()).value_or(QString()));
    regolaPersonaFisica();
}

void frmAnagraficheComuni::leggiSpeciali(QVariantMap &v) const
{
    if (ui->optM->isChecked())
        v.insert(QStringLiteral("Sesso"), QStringLiteral("M"));
    else if (ui->optF->isChecked())
        v.insert(QStringLiteral("Sesso"), QStringLiteral("F"));
}

void frmAnagraficheComuni::regolaPersonaFisica()
{
    // Outside data entry the fields keep the state the base gave them.
    if (!inStatoDati())
        return;
    const bool on = ui->chkPersonaFisica->isChecked();
    for (QLineEdit *e : {ui->txtCognome,
                         ui->txtNome,
                         ui->txtLocalitàNascita,
                         ui->txtProvinciaNascita,
                         ui->txtCodiceNazioneNascita,
                         ui->txtCodiceNazioneDomicilio}) {
        // Text fields change through the colouring functions; the date, labels and buttons below
        // use plain enabling.
        if (on)
            ColoreControlloAttivo(e);
        else
            ColoreControlloInattivo(e);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{ui->txtDataNascita,
                                                       ui->lblCognome,
                                                       ui->lblNome,
                                                       ui->lblLocalitaNascita,
                                                       ui->lblProvinciaNascita,
                                                       ui->lblDataNascita,
                                                       ui->lblNazioneNascita,
                                                       ui->lblNazioneDomicilio,
                                                       ui->lblSesso,
                                                       ui->optM,
                                                       ui->optF})
        w->setEnabled(on);
}

bool frmAnagraficheComuni::avvisoDoppione()
{
    const QString v = ui->txtPI->text().trimmed();
    // The tests go from cheap to costly: the database is asked only for a new row with a number
    // typed in.
    if (!m_nuovo || v.isEmpty() || !anagrafiche().esistePartitaIva(v))
        return true;
    avvisi().beep();
    // Only Yes lets the entry go on; No is the proposed answer.
    return avvisi().domanda(QStringLiteral("Attenzione la partita IVA è già esistente.\rVuoi proseguire?"),
                            didascalia(),
                            Avvisi::Pulsanti::SiNo,
                            Avvisi::Icona::Domanda,
                            Avvisi::Risposta::No)
           == Avvisi::Risposta::Si;
}

bool frmAnagraficheComuni::verificaObbligatori()
{
    // The values are given in the order of the structure's members, so a change there must be
    // repeated here.
    AnagraficheComuni::Dati d{chiave(),
                              ui->txtRagioneSociale->text(),
                              ui->txtCodiceNazione->text(),
                              ui->txtPI->text(),
                              ui->txtCF->text()};
    QLineEdit *f = nullptr;
    // The engine names the first field to correct, and this method only turns that into a widget.
    // Each case but Nessuno sets `f`, which the focus calls below depend on; a new value of the
    // enumeration needs its own case.
    switch (anagrafiche().verificaObbligatori(d, didascalia())) {
    case AnagraficheComuni::Campo::Nessuno:
        return true;
    case AnagraficheComuni::Campo::Codice:
        // The key is disabled while a row is being edited, and Qt gives no focus to a disabled
        // widget.
        ui->txtCodiceAnagrafico->setEnabled(true);
        f = ui->txtCodiceAnagrafico;
        break;
    case AnagraficheComuni::Campo::RagioneSociale:
        f = ui->txtRagioneSociale;
        break;
    case AnagraficheComuni::Campo::Nazione:
        f = ui->txtCodiceNazione;
        break;
    case AnagraficheComuni::Campo::PartitaIva:
        f = ui->txtPI;
        break;
    case AnagraficheComuni::Campo::CodiceFiscale:
        f = ui->txtCF;
        break;
    }
    f->setFocus(Qt::OtherFocusReason);
    f->selectAll();
    return false;
}

bool frmAnagraficheComuni::Salva_Record()
{
    // Only a new row may change its code. The function computes the next code from the engine's
    // last one each time it is called, not from the number on screen, which may be out of date.
    // When no code is obtained, nothing is saved.
    if (m_nuovo
        && !prendiCodiceLibero([this] { return AnagraficheComuni::codiceSeguente(anagrafiche().ultimoCodice()); }))
        return false;
    // On failure m_nuovo stays true, so the next attempt goes through the free-code step again.
    if (!frmAnagraficaBase::Salva_Record())
        return false;
    m_nuovo = false;
    Aggiorna_ultimo_codice();
    return true;
}

void frmAnagraficheComuni::genera()
{
    // Starts from the last code shown on screen; Salva_Record makes the final decision on the code
    // when the row is stored.
    campoChiave()->setText(AnagraficheComuni::codiceSeguente(ui->txtUltimoCodice->text()));
    campi().spostaFocus(ui->txtRagioneSociale);
}

void frmAnagraficheComuni::Stampa()
{
    StampaAnagraficheComuni::stampa(anagrafiche(), this);
}
