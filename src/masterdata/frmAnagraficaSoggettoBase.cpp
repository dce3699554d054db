/*
 * Gives the windows of customers, suppliers and agents their common behaviour: binding fields to
 * columns, zone lookups, contact buttons, personal data and the numbering of new codes. A derived
 * window hands over its widgets through the setup methods, which connect lambdas or keep the
 * pointers for later; an optional widget that was not given is tested for null. The new-row flag
 * ties the rest together: segnaNuovo sets it, confermaDoppione asks its question only while it is
 * true, and a successful Salva_Record clears it. The next-code button is disabled by segnaNuovo
 * and enabled again by dopoStatoChiave.
 */
#include "masterdata/frmAnagraficaSoggettoBase.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/CommandBrowse.h"
#include "controls/ui/CommandMappe.h"
#include "controls/ui/CommandPhone.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/ControlliCodici.h"
#include "core/Programmi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/RegistroFinestre.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "masterdata/ui/RicercaLocalita.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

clsRicerca::Db parametriAnagraficaSoggettoBase()
{
    return Sessione::corrente().database().parametri();
}

// Used as the format of both zone and subzone codes, so " a1 " is looked up as "A1".
QString maiuscolo(const QString &t)
{
    return t.trimmed().toUpper();
}

} // namespace

frmAnagraficaSoggettoBase::frmAnagraficaSoggettoBase(const QString &nomeFinestra,
                                                     const QString &didascalia,
                                                     std::unique_ptr<AnagraficaSoggetto> motore,
                                                     QWidget *parent)
    : frmAnagraficaBase(nomeFinestra, didascalia, std::move(motore), parent)
{}

frmAnagraficaSoggettoBase::~frmAnagraficaSoggettoBase() = default;

// The cast needs no check because the constructor accepts only an AnagraficaSoggetto as its
// engine.
AnagraficaSoggetto &frmAnagraficaSoggettoBase::soggetto() const
{
    return static_cast<AnagraficaSoggetto &>(motore());
}

// Widgets are found by object name, so the derived window must have built its form before calling
// this, and renaming a widget in a form breaks its binding here.
void frmAnagraficaSoggettoBase::legaSoggetto()
{
    // Each pair is a widget name and its column. Both are read as UTF-8 because some carry
    // accents, as in "txtLocalità".
    static const std::pair<const char *, const char *> colonne[] = {
        {"txtRagioneSociale", "Ragione Sociale"},
        {"txtRagioneSociale2", "Ragione Sociale 2"},
        {"txtPI", "Partita Iva"},
        {"txtCF", "Codice Fiscale"},
        {"txtLibero1", "Libero1"},
        {"txtIndirizzo", "Indirizzo"},
        {"txtLocalità", "Località"},
        {"txtTelefono", "Telefono"},
        {"txtTelefono2", "Telefono2"},
        {"txtFax", "Fax"},
        {"txtFax2", "Fax2"},
        {"txtCellulare", "Cellulare"},
        {"txtCellulare2", "Cellulare2"},
        {"txtEmail", "E-mail"},
        {"txtPEC", "PEC"},
        {"txtWeb", "Sito Web"},
        {"txtUtenteWeb", "User Web"},
        {"txtPasswordWeb", "Password Web"},
        {"txtContatto", "Contatto"},
        {"chkRichiestaDati", "Richiesta trattamento dati"},
        {"chkAutorizzazioneDati", "Autorizzazione trattamento dati"},
        {"chkObsoleto", "Obsoleto"},
        {"chkPersonaFisica", "Persona Fisica"},
        {"txtCognome", "Cognome"},
        {"txtNome", "Nome"},
        {"txtLocalitàNascita", "Località nascita"},
        {"txtDataNascita", "Data nascita"},
        {"txtDescrizioneZona", "Descrizione Zona"},
        {"txtDescrizioneSottozona", "Descrizione Sottozona"},
        {"txtDescrizioneIva", "Descrizione Iva"},
        {"txtNote", "NOTE"},
        // Codes of other tables, checked by their own rules.
        {"txtCodiceNazione", "Codice Nazione"},
        {"txtCodiceNazioneNascita", "Nazione nascita"},
        {"txtCodiceNazioneDomicilio", "Nazione domicilio"},
        {"txtCodiceZona", "Codice Zona"},
        {"txtCodiceSottozona", "Codice Sottozona"},
        {"txtCodiceIva", "Codice IVA"},
    };
    for (const auto &[nome, colonna] : colonne)
        lega(QString::fromUtf8(nome), QString::fromUtf8(colonna));
    // Free fields 2 to 10, as the tables spell them.
    for (int i = 0; i < 9; ++i)
        lega(QStringLiteral("txtLibero_%1").arg(i), QString::fromLatin1(i < 2 ? "libero%1" : "Libero%1").arg(i + 2));
    lega(QStringLiteral("txtCap"), QStringLiteral("Cap"), GestoreCampi::Filtro::SoloNumeri);
    // Province and selection codes are kept in capitals.
    for (const auto &[nome, colonna] : {std::pair{"txtProvincia", "Provincia"},
                                        std::pair{"txtProvinciaNascita", "Provincia nascita"},
                                        std::pair{"txtCodiceSelezione", "Codice selezione"}}) {
        lega(QString::fromUtf8(nome), QString::fromUtf8(colonna));
        // The widget is looked up again because the exit handler needs the pointer itself; a form
        // without that field gets no handler.
        if (auto *c = campo<QLineEdit>(QString::fromUtf8(nome)))
            campi().allUscita(c, [c] { c->setText(c->text().trimmed().toUpper()); });
    }
}

void frmAnagraficaSoggettoBase::didascalieSoggetto(const QString &titolo)
{
    // The order of the labels matters: position 0 is lblLibero_0 and position 8 is lblLibero_8.
    QList<QLabel *> etichette;
    for (int i = 0; i < 9; ++i)
        etichette << campo<QLabel>(QStringLiteral("lblLibero_%1").arg(i));
    didascalieLibere(QStringLiteral("Libero "), etichette, titolo);
    // The tenth caption has its own prefix, "Libero1 ", and the number 9, so it continues after
    // the nine labels numbered 0 to 8.
    didascalieLibere(QStringLiteral("Libero1 "), {campo<QLabel>(QStringLiteral("lblLibero1"))}, titolo, 9);
}

// Sets up two code fields that depend on each other. Zone and subzone share one table, where a row
// is found by the pair of codes, so checking a subzone needs the zone field's text, and a lookup
// started from either field can fill both.
void frmAnagraficaSoggettoBase::zone(QLineEdit *zona,
                                     QLineEdit *descrizioneZona,
                                     QLineEdit *sottozona,
                                     QLineEdit *descrizioneSottozona,
                                     const QString &messaggioSottozona,
                                     const QString &suffissoZona,
                                     const QString &suffissoSottozona)
{
    // Builds the description function for either field. With null pointers the typed code is the
    // zone and the subzone is one blank; with both fields the zone is read from its field at the
    // moment of the check and the typed code is the subzone. Typing "B2" under zone "A1" therefore
    // looks for the pair A1, B2.
    const auto descrivi = [this](QLineEdit *zona, QLineEdit *sottozona) {
        return [this, zona, sottozona](const QString &k) {
            // A zone's own row has a blank subzone.
            const QString z = zona ? zona->text().trimmed() : k;
            const QString s = sottozona ? k : QStringLiteral(" ");
            return soggetto().descrizione(QStringLiteral("Zone Sottozone"),
                                          QStringLiteral("Descrizione"),
                                          {QStringLiteral("Codice Zona"), QStringLiteral("Codice Sottozona")},
                                          {z, s});
        };
    };
    {
        CampoCodice c;
        c.comando = QStringLiteral("mnuZone");
        c.formatta = maiuscolo;
        c.descrivi = descrivi(nullptr, nullptr);
        c.descrizione = descrizioneZona;
        c.messaggio = QStringLiteral("CODICE ZONA non in archivio.");
        c.suffissoTitolo = suffissoZona;
        // The lookup answers the zone padded to two characters, a blank, the subzone.
        c.cerca = RicercaCodice([sottozona, descrizioneSottozona](const QString &t) {
            // The answer is cut by position: "A1 B2" gives zone "A1" from the first two characters
            // and subzone "B2" from the fourth on. A one-character zone arrives as "A  B2", and
            // trimming leaves "A".
            const QString r = OggettoRicerca().F4Zone(t, parametriAnagraficaSoggettoBase());
            const QString sotto = r.mid(3, 3).trimmed();
            sottozona->setText(sotto);
            // A zone picked without a subzone must not keep the description of the subzone that
            // was there before.
            if (sotto.isEmpty())
                descrizioneSottozona->clear();
            return r.left(2).trimmed();
        });
        // A subzone has meaning only under its zone, so emptying the zone drops the subzone and
        // both descriptions too.
        c.svuota = [descrizioneZona, sottozona, descrizioneSottozona] {
            descrizioneZona->clear();
            sottozona->clear();
            descrizioneSottozona->clear();
        };
        codice(zona, std::move(c));
    }
    CampoCodice c;
    c.comando = QStringLiteral("mnuZone");
    c.formatta = maiuscolo;
    c.descrivi = descrivi(zona, sottozona);
    c.descrizione = descrizioneSottozona;
    c.messaggio = messaggioSottozona;
    c.suffissoTitolo = suffissoSottozona;
    c.cerca = RicercaCodice([zona](const QString &t) {
        const QString r = OggettoRicerca().F4Zone(zona->text(), parametriAnagraficaSoggettoBase());
        // The zone is written before the subzone is returned, because the subzone's check reads
        // the zone field.
        if (!r.isEmpty())
            zona->setText(r.left(2).trimmed());
        // An empty answer leaves both fields as they were, by giving back the text the lookup
        // started from.
        return r.isEmpty() ? t : r.mid(3, 3).trimmed();
    });
    codice(sottozona, std::move(c));
}

// Wires only the groups whose main control is present, so a form may leave out the web, map, mail
// or town part. The structure is passed by reference and need not outlive the call: the lambdas
// copy the widget pointers out of it.
void frmAnagraficaSoggettoBase::contatti(const Contatti &c)
{
    for (const auto &[pulsante, numero] : c.telefoni)
        pulsante->TextboxTelefono = numero;
    // The button receives the fields themselves and not their text; the party's key field is
    // passed along with the user and password fields.
    if (c.sito) {
        c.sito->TextboxIndirizzo = c.web;
        c.sito->TextboxChiave1 = campoChiave();
        c.sito->TextboxUser = c.utenteWeb;
        c.sito->TextboxPassword = c.passwordWeb;
    }
    if (c.mappa) {
        c.mappa->SetControlliDestinazioneFrom(c.indirizzo, c.cap, c.localita, c.provincia, c.descrizioneNazione);
        DatiAzienda azienda; // the route starts at the firm
        DatabaseAzienda &db = soggetto().db();
        // The firm's address is read once, here, so a later change to it is not seen by a window
        // already open. When it cannot be read, the starting address is left untouched.
        if (GetDatiAzienda(db, azienda))
            c.mappa->IndirizzoFrom = ComponiIndirizzo(azienda.indirizzo,
                                                      azienda.cap,
                                                      azienda.citta,
                                                      azienda.provincia,
                                                      GetDescrizioneNazione(db, azienda.codiceNazione));
    }
    if (c.posta && c.email)
        connect(c.posta, &QPushButton::clicked, this, [email = c.email] {
            // An address made of blanks counts as empty, and the mail program is not started.
            if (!email->text().trimmed().isEmpty())
                ApriMailTo(email->text());
        });
    if (c.localita) {
        const auto cerca = [l = c.localita, p = c.provincia, k = c.cap] { CercaLocalita(l, p, k); };
        suTasto(c.localita, Qt::Key_F4, cerca);
        CercaAlClic(c.etichettaLocalita, cerca);
    }
}

// Keeps the widgets for regolaPersonaFisica. The toggled signal also fires when code changes the
// box, so loading a row that changes the tick adjusts the fields without a separate call.
void frmAnagraficaSoggettoBase::personaFisica(QCheckBox *casella,
                                              const QList<QLineEdit *> &campi,
                                              const QList<QWidget *> &altri)
{
    m_personaFisica = casella;
    m_campiPersona = campi;
    m_altriPersona = altri;
    connect(casella, &QCheckBox::toggled, this, [this] { regolaPersonaFisica(); });
}

void frmAnagraficaSoggettoBase::regolaPersonaFisica()
{
    // Outside data entry the fields are left alone, since enabling them here would open them while
    // the user is still choosing a key.
    if (!m_personaFisica || !inStatoDati())
        return;
    const bool on = m_personaFisica->isChecked();
    // Text fields go through the colouring functions, while labels, buttons and the date are
    // simply enabled or disabled below.
    for (QLineEdit *e : std::as_const(m_campiPersona)) {
        if (on)
            ColoreControlloAttivo(e);
        else
            ColoreControlloInattivo(e);
    }
    for (QWidget *w : std::as_const(m_altriPersona))
        w->setEnabled(on);
}

void frmAnagraficaSoggettoBase::mostraSesso(QAbstractButton *m, QAbstractButton *f, const QString &sesso)
{
    // Qt refuses to uncheck the checked button of an auto-exclusive group. Exclusivity is lifted
    // for the moment so that an empty value can leave both buttons off, then restored for the
    // user's clicks.
    m->setAutoExclusive(false);
    f->setAutoExclusive(false);
    m->setChecked(sesso == QLatin1String("M"));
    f->setChecked(sesso == QLatin1String("F"));
    m->setAutoExclusive(true);
    f->setAutoExclusive(true);
}

void frmAnagraficaSoggettoBase::leggiSesso(const QAbstractButton *m, const QAbstractButton *f, QVariantMap &valori)
{
    // With neither button checked no "Sesso" entry is added, so the caller can tell "not chosen"
    // from a value.
    if (m->isChecked())
        valori.insert(QStringLiteral("Sesso"), QStringLiteral("M"));
    else if (f->isChecked())
        valori.insert(QStringLiteral("Sesso"), QStringLiteral("F"));
}

void frmAnagraficaSoggettoBase::numerazione(QLineEdit *ultimoCodice, QPushButton *genera)
{
    m_ultimoCodice = ultimoCodice;
    m_genera = genera;
    // The key field is left empty for the button: it takes no focus (Alt+A from the keyboard).
    genera->setFocusPolicy(Qt::NoFocus);
    connect(genera, &QPushButton::clicked, this, [this] {
        // The shown last code is read at the click, so the proposal follows each refresh made
        // after this setup.
        campoChiave()->setText(AnagraficaSoggetto::codiceSeguente(m_ultimoCodice->text()));
        campi().spostaFocus(campoDescrizione());
    });
    // Another workstation may have added or removed the last row meanwhile.
    if (QAction *ripristina = strumento(QStringLiteral("mnuRipristina")))
        connect(ripristina, &QAction::triggered, this, [this] { Aggiorna_ultimo_codice(); });
}

void frmAnagraficaSoggettoBase::Cancella()
{
    // The refresh must follow the base call, because it asks the engine for the last code as it
    // stands after the deletion. The base call returns nothing, so the refresh runs whatever its
    // outcome.
    frmAnagraficaBase::Cancella();
    Aggiorna_ultimo_codice();
}

void frmAnagraficaSoggettoBase::Precedente()
{
    frmAnagraficaBase::Precedente();
    Aggiorna_ultimo_codice();
}

void frmAnagraficaSoggettoBase::Successivo()
{
    frmAnagraficaBase::Successivo();
    Aggiorna_ultimo_codice();
}

void frmAnagraficaSoggettoBase::Aggiorna_ultimo_codice()
{
    // Windows that never called numerazione have no field to fill, and the engine is not asked.
    if (m_ultimoCodice)
        m_ultimoCodice->setText(soggetto().ultimoCodice());
}

void frmAnagraficaSoggettoBase::dopoStatoChiave()
{
    if (m_genera)
        m_genera->setEnabled(true);
}

// Called with true for a new row and false for a stored one; in both cases a row is on screen, so
// no other code may be generated until key entry returns.
void frmAnagraficaSoggettoBase::segnaNuovo(bool n)
{
    m_nuovo = n;
    if (m_genera)
        m_genera->setEnabled(false);
}

bool frmAnagraficaSoggettoBase::Salva_Record()
{
    // The key is taken before the base saves, so the comparison below uses the code that was on
    // screen when the save began.
    const QString k = chiave();
    // A failed save returns here with the row still marked as new, so a second attempt keeps the
    // duplicate question.
    if (!frmAnagraficaBase::Salva_Record())
        return false;
    m_nuovo = false;
    // Raises the shown last code without asking the engine. The comparison is by text, which
    // matches numeric order only for codes of equal width: "00120" replaces "00119", while saving
    // "00050" changes nothing.
    if (m_ultimoCodice && k > m_ultimoCodice->text())
        m_ultimoCodice->setText(k);
    return true;
}

void frmAnagraficaSoggettoBase::partitaIvaDoppia(QLineEdit *partitaIva,
                                                 const std::function<bool(const QString &)> &esiste)
{
    // The check function is copied into the lambda, so the caller may pass a temporary one.
    campi().validazione(partitaIva, [this, partitaIva, esiste] {
        return confermaDoppione(partitaIva->text(),
                                esiste,
                                QStringLiteral("Attenzione la partita IVA è già esistente."));
    });
}

bool frmAnagraficaSoggettoBase::confermaDoppione(const QString &valore,
                                                 const std::function<bool(const QString &)> &esiste,
                                                 const QString &testo)
{
    if (!m_nuovo)
        return true;
    const QString v = valore.trimmed();
    // A blank value is accepted without calling `esiste`, so rows with no number are not reported
    // as duplicates of each other.
    if (v.isEmpty() || !esiste(v))
        return true;
    avvisi().beep();
    // No is the proposed answer, and only an explicit Yes returns true.
    return avvisi().domanda(testo + QStringLiteral("\rVuoi proseguire?"),
                            didascalia(),
                            Avvisi::Pulsanti::SiNo,
                            Avvisi::Icona::Domanda,
                            Avvisi::Risposta::No)
           == Avvisi::Risposta::Si;
}

void frmAnagraficaSoggettoBase::F4Chiave()
{
    LostFocus_Campo(campoChiave());
    // The type is read when the lookup opens and copied into the lambda, so one window class can
    // serve customers or suppliers.
    const QString tipo = tipoRicerca();
    ApriRicercaDaCampo(
        campoChiave(),
        [tipo](clsRicerca &r, const QString &t) {
            bool filtri = true;
            return r.F4CliFor(t, parametriAnagraficaSoggettoBase(), tipo, &filtri);
        },
        [this] {
            // Focus is first brought back to the key field, so that the move to the description
            // starts from the key, as it does when the user types a code and goes on.
            window()->activateWindow();
            if (!campoChiave()->hasFocus())
                campoChiave()->setFocus(Qt::OtherFocusReason);
            campi().spostaFocus(campoDescrizione());
        });
}
