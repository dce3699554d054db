#include "masterdata/frmAgenti.h"
#include "ui_frmAgenti.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/CommandBrowse.h"
#include "controls/ui/CommandMappe.h"
#include "controls/ui/CommandPhone.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/RegistroFinestre.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "masterdata/ui/RicercaLocalita.h"

#include <QAction>
#include <QDesktopServices>
#include <QUrl>

namespace {

using Db = clsRicerca::Db;

Db parametri()
{
    return Sessione::corrente().database().parametri();
}

QString maiuscolo(const QString &t)
{
    return t.trimmed().toUpper();
}

} // namespace

frmAgenti::frmAgenti(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmAgenti"),
                        QStringLiteral("Anagrafica agenti"),
                        std::make_unique<Agenti>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmAgenti>())
{
    ui->setupUi(contenuto());
    agenti().titoloErrori = didascalia();
    comandoFinestra(QStringLiteral("mnuAgenti"));
    // What the window only shows stays greyed in every state.
    for (QLineEdit *e : contenuto()->findChildren<QLineEdit *>())
        if (e->isReadOnly())
            e->setEnabled(false);

    dichiaraChiave(ui->txtCodiceAgente, ui->lblCodiceAgente);
    dichiaraDescrizione(ui->txtRagioneSociale, ui->lblRagioneSociale);
    campi().aggiungi(ui->txtCodiceAgente, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);

    const QList<std::pair<const char *, const char *>> colonne = {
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
        {"txtBudget1", "Budget 1"},
        {"txtBudget2", "Budget 2"},
        {"txtImponibileProvvigioni", "Imponibile provvigioni"},
        {"txtProvvigioniMaturate", "Provvigioni maturate"},
        {"txtNote", "NOTE"},
        // Codes of other tables, checked by their own rules below.
        {"txtCodiceNazione", "Codice Nazione"},
        {"txtCodiceNazioneNascita", "Nazione nascita"},
        {"txtCodiceNazioneDomicilio", "Nazione domicilio"},
        {"txtCodiceZona", "Codice Zona"},
        {"txtCodiceSottozona", "Codice Sottozona"},
        {"txtCodiceIva", "Codice IVA"},
    };
    for (const auto &[nome, colonna] : colonne)
        lega(QString::fromUtf8(nome), QString::fromUtf8(colonna));
    const QStringList liberi = {QStringLiteral("libero2"), QStringLiteral("libero3"), QStringLiteral("Libero4"),
                                QStringLiteral("Libero5"), QStringLiteral("Libero6"), QStringLiteral("Libero7"),
                                QStringLiteral("Libero8"), QStringLiteral("Libero9"), QStringLiteral("Libero10")};
    for (int i = 0; i < liberi.size(); ++i)
        lega(QStringLiteral("txtLibero_%1").arg(i), liberi.at(i));
    lega(ui->txtCap, QStringLiteral("Cap"), GestoreCampi::Filtro::SoloNumeri);
    lega(ui->txtProvincia, QStringLiteral("Provincia"));
    lega(ui->txtProvinciaNascita, QStringLiteral("Provincia nascita"));
    lega(ui->txtCodiceSelezione, QStringLiteral("Codice selezione"));
    // The percentages go through leggiSpeciali: they are written as numbers of their texts.
    m_percentuali = {ui->txtPercRitenuta, ui->txtPercImpRitenuta, ui->txtEnasarco};
    for (int i = 0; i < 10; ++i)
        m_percentuali << campo<QLineEdit>(QStringLiteral("txtScaglione_%1").arg(i));
    for (QLineEdit *e : std::as_const(m_percentuali)) {
        campi().aggiungi(e, GestoreCampi::Aspetto::Campo);
        e->setMaxLength(7);
        osserva(e);
        campi().validazione(e, [e] {
            if (Sessione::corrente().consegna.RicercaInCorso)
                return true;
            QString t = e->text();
            bool errore = false;
            VerificaPercentuale(t, errore);
            if (!errore)
                e->setText(t);
            return !errore;
        });
    }
    for (QWidget *o : {static_cast<QWidget *>(ui->optM), static_cast<QWidget *>(ui->optF),
                       static_cast<QWidget *>(ui->optPerArticolo), static_cast<QWidget *>(ui->optPerCliente),
                       static_cast<QWidget *>(ui->txtAliquota)})
        osserva(o);
    senzaAnteprimaTasti(ui->txtNote);
    for (QLineEdit *c : {ui->txtProvincia, ui->txtProvinciaNascita, ui->txtCodiceSelezione})
        campi().allUscita(c, [c] { c->setText(c->text().trimmed().toUpper()); });

    // Codes of other tables.
    const auto nazione = [this](QLineEdit *campo, QLineEdit *descrizione, const char *messaggio, const char *titolo) {
        Codice c;
        c.finestra = QStringLiteral("frmNazioni");
        c.campoFocus = QStringLiteral("txtDescrizioneNazione");
        c.campoChiave = QStringLiteral("txtCodiceNazione");
        c.formatta = maiuscolo;
        c.descrivi = [this](const QString &k) {
            return descrizioneDi(QStringLiteral("Nazioni"), QStringLiteral("Descrizione Nazione"),
                                 {QStringLiteral("Codice Nazione")}, {k});
        };
        c.descrizione = descrizione;
        c.messaggio = QString::fromUtf8(messaggio);
        c.suffissoTitolo = QString::fromUtf8(titolo);
        c.ricerca = [](const QString &t) { return OggettoRicerca().F4Nazioni(t, parametri(), QString()); };
        codice(campo, std::move(c));
    };
    nazione(ui->txtCodiceNazione, ui->txtDescrizioneNazione, "Codice nazione non in archivio.", " - Codice nazione");
    nazione(ui->txtCodiceNazioneNascita, ui->txtDescrizioneNazioneNascita, "Codice Nazione non in archivio.",
            " - Codice nazione ");
    nazione(ui->txtCodiceNazioneDomicilio, ui->txtDescrizioneNazioneDomicilio, "Codice Nazione non in archivio.",
            " - Codice nazione ");
    {
        Codice c;
        c.finestra = QStringLiteral("frmCodiciIva");
        c.campoFocus = QStringLiteral("txtDescrizioneIva");
        c.campoChiave = QStringLiteral("txtCodiceIva");
        c.cifre = true;
        c.formatta = [](const QString &t) {
            return ContieneNonCifre(t.trimmed()) ? t.trimmed() : FormattaCodice3Cifre(t);
        };
        c.descrivi = [this](const QString &k) -> std::optional<QString> {
            const auto r = agenti().riga(QStringLiteral("Codici Iva"), {QStringLiteral("Codice IVA")}, {k});
            if (!r)
                return std::nullopt;
            ui->txtAliquota->setText(FormattaNumero(NumNullToZero(r->value(QStringLiteral("Aliquota"))), 2));
            return r->value(QStringLiteral("Descrizione Iva")).toString().trimmed();
        };
        c.descrizione = ui->txtDescrizioneIva;
        c.messaggio = QStringLiteral("Codice IVA non in archivio.");
        c.suffissoTitolo = QStringLiteral(" - Codice Iva");
        c.ricerca = [](const QString &t) { return OggettoRicerca().F4CodIva(t, parametri()); };
        c.svuota = [this] { ui->txtAliquota->clear(); };
        codice(ui->txtCodiceIva, std::move(c));
    }
    {
        Codice c;
        c.comando = QStringLiteral("mnuZone");
        c.formatta = maiuscolo;
        c.descrivi = [this](const QString &k) {
            return descrizioneDi(QStringLiteral("Zone Sottozone"), QStringLiteral("Descrizione"),
                                 {QStringLiteral("Codice Zona"), QStringLiteral("Codice Sottozona")},
                                 {k, QStringLiteral(" ")});
        };
        c.descrizione = ui->txtDescrizioneZona;
        c.messaggio = QStringLiteral("CODICE ZONA non in archivio.");
        c.ricerca = [this](const QString &t) {
            const QString r = OggettoRicerca().F4Zone(t, parametri());
            if (r.isEmpty())
                return t;
            const QString sotto = r.mid(3, 3).trimmed();
            ui->txtCodiceSottozona->setText(sotto);
            if (sotto.isEmpty())
                ui->txtDescrizioneSottozona->clear();
            return r.left(2).trimmed();
        };
        c.svuota = [this] {
            ui->txtDescrizioneZona->clear();
            ui->txtCodiceSottozona->clear();
            ui->txtDescrizioneSottozona->clear();
        };
        codice(ui->txtCodiceZona, std::move(c));
    }
    {
        Codice c;
        c.comando = QStringLiteral("mnuZone");
        c.formatta = maiuscolo;
        c.descrivi = [this](const QString &k) {
            return descrizioneDi(QStringLiteral("Zone Sottozone"), QStringLiteral("Descrizione"),
                                 {QStringLiteral("Codice Zona"), QStringLiteral("Codice Sottozona")},
                                 {ui->txtCodiceZona->text().trimmed(), k});
        };
        c.descrizione = ui->txtDescrizioneSottozona;
        c.messaggio = QStringLiteral("CODICE SOTTOZONA AGENTE non in archivio.");
        c.ricerca = [this](const QString &t) {
            const QString r = OggettoRicerca().F4Zone(ui->txtCodiceZona->text(), parametri());
            if (!r.isEmpty())
                ui->txtCodiceZona->setText(r.left(2).trimmed());
            return r.isEmpty() ? t : r.mid(3, 3).trimmed();
        };
        codice(ui->txtCodiceSottozona, std::move(c));
    }

    // The town from the place list, with its province and post code.
    const auto localita = [this] { CercaLocalita(ui->txtLocalità, ui->txtProvincia, ui->txtCap); };
    suTasto(ui->txtLocalità, Qt::Key_F4, localita);
    CercaAlClic(ui->lblLocalità, localita);

    // Contact buttons read their fields when pressed: the unsaved values count.
    const std::pair<CommandPhone *, QLineEdit *> telefoni[] = {
        {ui->phoTelefono, ui->txtTelefono}, {ui->phoTelefono2, ui->txtTelefono2}, {ui->phoFax, ui->txtFax},
        {ui->phoFax2, ui->txtFax2},         {ui->phoCellulare, ui->txtCellulare}, {ui->phoCellulare2, ui->txtCellulare2}};
    for (const auto &[pulsante, numero] : telefoni)
        pulsante->TextboxTelefono = numero;
    ui->broSitoWeb->TextboxIndirizzo = ui->txtWeb;
    ui->broSitoWeb->TextboxChiave1 = ui->txtCodiceAgente;
    ui->broSitoWeb->TextboxUser = ui->txtUtenteWeb;
    ui->broSitoWeb->TextboxPassword = ui->txtPasswordWeb;
    ui->broSitoWeb->NomeScript = QStringLiteral("Script Autosubmit AG/");
    ui->mapStandard->SetControlliDestinazioneFrom(ui->txtIndirizzo, ui->txtCap, ui->txtLocalità, ui->txtProvincia,
                                                  ui->txtDescrizioneNazione);
    {
        DatiAzienda azienda; // the route starts at the firm
        if (GetDatiAzienda(agenti().db(), azienda))
            ui->mapStandard->IndirizzoFrom =
                ComponiIndirizzo(azienda.indirizzo, azienda.cap, azienda.citta, azienda.provincia,
                                 GetDescrizioneNazione(agenti().db(), azienda.codiceNazione));
    }
    connect(ui->cmdEmail, &QPushButton::clicked, this, [this] {
        const QString indirizzo = ui->txtEmail->text().trimmed();
        if (!indirizzo.isEmpty())
            QDesktopServices::openUrl(
                QUrl(QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(indirizzo, "@"))));
    });

    // The key field is left empty for the button: it takes no focus (Alt+A from the keyboard).
    ui->cmdGenera->setFocusPolicy(Qt::NoFocus);
    connect(ui->cmdGenera, &QPushButton::clicked, this, [this] { genera(); });
    connect(ui->chkPersonaFisica, &QCheckBox::toggled, this, [this] { regolaPersonaFisica(); });
    campi().validazione(ui->txtPI, [this] { return avvisoDoppione(); });

    const QString titolo = QStringLiteral(" ") + didascalia().section(QStringLiteral("->"), -1).trimmed();
    didascalieLibere(QStringLiteral("Libero "),
                     {ui->lblLibero_0, ui->lblLibero_1, ui->lblLibero_2, ui->lblLibero_3, ui->lblLibero_4,
                      ui->lblLibero_5, ui->lblLibero_6, ui->lblLibero_7, ui->lblLibero_8},
                     titolo);
    didascalieLibere(QStringLiteral("Libero1 "), {ui->lblLibero1}, titolo, 9);
    Carica_Parametri_Predefiniti();
    Aggiorna_ultimo_codice();
    Azzera_Campi();
}

frmAgenti::~frmAgenti() = default;

Agenti &frmAgenti::agenti() const
{
    return static_cast<Agenti &>(motore());
}

void frmAgenti::Carica_Parametri_Predefiniti()
{
    m_predefiniti = agenti().leggiPredefiniti();
}

void frmAgenti::Aggiorna_ultimo_codice()
{
    ui->txtUltimoCodice->setText(agenti().ultimoCodice());
}

std::optional<QString> frmAgenti::descrizioneDi(const QString &tabella,
                                                const QString &colonna,
                                                const QStringList &chiavi,
                                                const QVariantList &valori)
{
    const auto r = agenti().riga(tabella, chiavi, valori);
    if (!r)
        return std::nullopt;
    for (auto it = r->cbegin(); it != r->cend(); ++it)
        if (it.key().compare(colonna, Qt::CaseInsensitive) == 0)
            return it.value().toString().trimmed();
    return QString();
}

void frmAgenti::codice(QLineEdit *campo, Codice c)
{
    CodiceCollegato cc;
    cc.finestra = c.finestra;
    cc.campoFocus = c.campoFocus;
    cc.campoChiave = c.campoChiave;
    cc.filtro = c.cifre ? GestoreCampi::Filtro::SoloNumeri : GestoreCampi::Filtro::Nessuno;
    cc.formatta = c.formatta;
    if (c.descrivi)
        cc.esiste = [c](const QString &k) {
            const auto d = c.descrivi(k);
            if (d && c.descrizione)
                c.descrizione->setText(*d);
            return d.has_value();
        };
    cc.messaggio = c.messaggio;
    cc.suffissoTitolo = c.suffissoTitolo;
    if (c.ricerca) {
        const auto ricerca = c.ricerca;
        cc.cerca = [ricerca](QLineEdit *f, std::function<void()> fatto) {
            ApriRicercaDaCampo(f, [ricerca](clsRicerca &, const QString &t) { return ricerca(t); }, fatto);
        };
    }
    codiceCollegato(campo, std::move(cc));
    if (!c.comando.isEmpty()) {
        const QString comando = c.comando;
        suTasto(campo, Qt::Key_F3, [comando] { (void) RegistroFinestre::eseguiComando(comando); });
    }
    // An emptied code empties what it showed.
    campi().allUscita(campo, [campo, c] {
        if (!campo->text().trimmed().isEmpty())
            return;
        if (c.descrizione)
            c.descrizione->clear();
        if (c.svuota)
            c.svuota();
    });
    m_codici.insert(campo, std::move(c));
}

QString frmAgenti::formattaChiave(const QString &testo) const
{
    return Agenti::formattaCodice(testo);
}

QString frmAgenti::testoStatoChiave() const
{
    return QStringLiteral(" Digitare il codice dell'agente da inserire o da visualizzare. (Premere F4 per la lista dei "
                          "codici) (Premere F3 per avere una ulteriore pagina)");
}

QString frmAgenti::testoStatoDescrizione() const
{
    return QStringLiteral(" QUESTO E' UN CAMPO OBBLIGATORIO - Digitare la Ragione Sociale dell'agente");
}

void frmAgenti::dopoStatoChiave()
{
    ui->cmdGenera->setEnabled(true);
}

void frmAgenti::genera()
{
    campoChiave()->setText(Agenti::codiceSeguente(ui->txtUltimoCodice->text()));
    campi().spostaFocus(ui->txtRagioneSociale);
}

void frmAgenti::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    for (QLineEdit *e : std::as_const(m_percentuali))
        e->clear();
    for (QLineEdit *e : {ui->txtDescrizioneNazione, ui->txtDescrizioneNazioneNascita,
                         ui->txtDescrizioneNazioneDomicilio, ui->txtAliquota})
        e->clear();
    ui->optM->setChecked(true);
    ui->optPerArticolo->setChecked(true);
    azzeraVariato();
}

void frmAgenti::nuovoRecord()
{
    m_nuovo = true;
    ui->cmdGenera->setEnabled(false);
    // The company's proposals go over what the window shows; they count as changes.
    if (m_predefiniti) {
        ui->txtPercRitenuta->setText(m_predefiniti->percRitenuta);
        ui->txtPercImpRitenuta->setText(m_predefiniti->percImponibileRitenuta);
        ui->txtEnasarco->setText(m_predefiniti->percEnasarco);
        ui->txtCodiceIva->setText(m_predefiniti->codiceIva);
        const QString iva = ui->txtCodiceIva->text().trimmed();
        const auto d = iva.isEmpty() ? std::optional<QString>() : m_codici[ui->txtCodiceIva].descrivi(iva);
        ui->txtDescrizioneIva->setText(d.value_or(QString()));
        if (!d)
            ui->txtAliquota->clear();
    }
    regolaPersonaFisica();
}

void frmAgenti::mostraSpeciali(const QVariantMap &riga)
{
    m_nuovo = false;
    ui->cmdGenera->setEnabled(false);
    const QString sesso = riga.value(QStringLiteral("Sesso")).toString();
    // A stored sex other than M or F shows neither, and a save leaves it as it is.
    ui->optM->setAutoExclusive(false);
    ui->optF->setAutoExclusive(false);
    ui->optM->setChecked(sesso == QLatin1String("M"));
    ui->optF->setChecked(sesso == QLatin1String("F"));
    ui->optM->setAutoExclusive(true);
    ui->optF->setAutoExclusive(true);
    if (riga.value(QStringLiteral("Calcolo provvigione")).toString() == QLatin1String("A"))
        ui->optPerArticolo->setChecked(true);
    else
        ui->optPerCliente->setChecked(true);
    const auto percentuale = [&](QLineEdit *e, const QString &colonna) {
        e->setText(Agenti::testoPercentuale(NumNullToZero(riga.value(colonna))));
    };
    percentuale(ui->txtPercRitenuta, QStringLiteral("Perc Ritenuta"));
    percentuale(ui->txtPercImpRitenuta, QStringLiteral("Perc Imponibile Ritenuta"));
    percentuale(ui->txtEnasarco, QStringLiteral("Perc Enasarco"));
    for (int i = 0; i < 10; ++i) {
        // Single-precision column: 4.3 reads back as 4.30000019, shown "4,30".
        const double v = NumNullToZero(riga.value(QStringLiteral("Scaglione %1").arg(i)));
        m_percentuali.at(3 + i)->setText(Agenti::testoPercentuale(std::round(v * 10000) / 10000));
    }
    ui->txtAliquota->setText(FormattaNumero(NumNullToZero(riga.value(QStringLiteral("Aliquota"))), 2));
    // Flags stored as -1 read as set.
    for (const auto &[box, colonna] : {std::pair{ui->chkPersonaFisica, "Persona Fisica"},
                                       std::pair{ui->chkRichiestaDati, "Richiesta trattamento dati"},
                                       std::pair{ui->chkAutorizzazioneDati, "Autorizzazione trattamento dati"},
                                       std::pair{ui->chkObsoleto, "Obsoleto"}})
        box->setChecked(riga.value(QString::fromUtf8(colonna)).toLongLong() != 0);
}

void frmAgenti::mostraNazioni()
{
    // The nation descriptions come from their table; zone and VAT descriptions are the copies
    // the row keeps.
    for (QLineEdit *campo : {ui->txtCodiceNazione, ui->txtCodiceNazioneNascita, ui->txtCodiceNazioneDomicilio}) {
        const Codice &c = m_codici[campo];
        const QString k = campo->text().trimmed();
        c.descrizione->setText(k.isEmpty() ? QString() : c.descrivi(k).value_or(QString()));
    }
}

void frmAgenti::dopoCaricamento(const QVariantMap &)
{
    mostraNazioni();
    regolaPersonaFisica();
    azzeraVariato();
}

void frmAgenti::leggiSpeciali(QVariantMap &v) const
{
    if (ui->optM->isChecked())
        v.insert(QStringLiteral("Sesso"), QStringLiteral("M"));
    else if (ui->optF->isChecked())
        v.insert(QStringLiteral("Sesso"), QStringLiteral("F"));
    v.insert(QStringLiteral("Calcolo provvigione"),
             ui->optPerCliente->isChecked() ? QStringLiteral("C") : QStringLiteral("A"));
    v.insert(QStringLiteral("Aliquota"), NumNullToZero(ui->txtAliquota->text()));
    v.insert(QStringLiteral("Perc Ritenuta"), NumNullToZero(ui->txtPercRitenuta->text()));
    v.insert(QStringLiteral("Perc Imponibile Ritenuta"), NumNullToZero(ui->txtPercImpRitenuta->text()));
    v.insert(QStringLiteral("Perc Enasarco"), NumNullToZero(ui->txtEnasarco->text()));
    for (int i = 0; i < 10; ++i)
        v.insert(QStringLiteral("Scaglione %1").arg(i), NumNullToZero(m_percentuali.at(3 + i)->text()));
    // Notes are kept as typed.
    v.insert(QStringLiteral("NOTE"), ui->txtNote->toPlainText());
}

bool frmAgenti::verificaObbligatori()
{
    Agenti::Dati d;
    d.codice = chiave();
    d.ragioneSociale = ui->txtRagioneSociale->text();
    d.nazione = ui->txtCodiceNazione->text();
    d.codiceIva = ui->txtCodiceIva->text();
    d.partitaIva = ui->txtPI->text();
    d.codiceFiscale = ui->txtCF->text();
    using C = Agenti::Campo;
    QLineEdit *f = nullptr;
    switch (agenti().verificaObbligatori(d, didascalia())) {
    case C::Nessuno:
        return true;
    case C::Codice:
        ColoreControlloAttivo(ui->txtCodiceAgente);
        f = ui->txtCodiceAgente;
        break;
    case C::RagioneSociale: f = ui->txtRagioneSociale; break;
    case C::Nazione: f = ui->txtCodiceNazione; break;
    case C::CodiceIva: f = ui->txtCodiceIva; break;
    case C::PartitaIva: f = ui->txtPI; break;
    case C::CodiceFiscale: f = ui->txtCF; break;
    }
    f->setFocus(Qt::OtherFocusReason);
    f->selectAll();
    return false;
}

bool frmAgenti::Salva_Record()
{
    const QString k = chiave();
    if (!frmAnagraficaBase::Salva_Record())
        return false;
    m_nuovo = false;
    if (k > ui->txtUltimoCodice->text())
        ui->txtUltimoCodice->setText(k);
    return true;
}

void frmAgenti::Stampa()
{
    QWidget *w = RegistroFinestre::crea(QStringLiteral("frmStampaAgenti"));
    if (!w)
        return;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
}

void frmAgenti::F4Chiave()
{
    LostFocus_Campo(ui->txtCodiceAgente);
    ApriRicercaDaCampo(
        ui->txtCodiceAgente,
        [](clsRicerca &, const QString &t) {
            // A lookup object of its own for every search of this field.
            clsRicerca r;
            bool filtri = true;
            return r.F4CliFor(t, parametri(), QStringLiteral("A"), &filtri);
        },
        [this] {
            window()->activateWindow();
            if (!ui->txtCodiceAgente->hasFocus())
                ui->txtCodiceAgente->setFocus(Qt::OtherFocusReason);
            campi().spostaFocus(ui->txtRagioneSociale);
        });
}

void frmAgenti::regolaPersonaFisica()
{
    const bool on = ui->chkPersonaFisica->isChecked();
    if (!inStatoDati())
        return;
    for (QLineEdit *e : {ui->txtCognome, ui->txtNome, ui->txtLocalitàNascita, ui->txtProvinciaNascita,
                         ui->txtCodiceNazioneNascita, ui->txtCodiceNazioneDomicilio}) {
        if (on)
            ColoreControlloAttivo(e);
        else
            ColoreControlloInattivo(e);
    }
    ui->txtDataNascita->setEnabled(on);
    for (QWidget *w : {static_cast<QWidget *>(ui->lblCognome), static_cast<QWidget *>(ui->lblNome),
                       static_cast<QWidget *>(ui->lblLocalitaNascita), static_cast<QWidget *>(ui->lblProvinciaNascita),
                       static_cast<QWidget *>(ui->lblNazioneNascita), static_cast<QWidget *>(ui->lblDataNascita),
                       static_cast<QWidget *>(ui->lblNazioneDomicilio), static_cast<QWidget *>(ui->lblSesso),
                       static_cast<QWidget *>(ui->optM), static_cast<QWidget *>(ui->optF)})
        w->setEnabled(on);
}

bool frmAgenti::avvisoDoppione()
{
    // Only a new agent is warned.
    if (!m_nuovo)
        return true;
    const QString v = ui->txtPI->text().trimmed();
    if (v.isEmpty() || !agenti().esistePartitaIva(v))
        return true;
    avvisi().beep();
    return avvisi().domanda(QStringLiteral("Attenzione la partita IVA è già esistente.\rVuoi proseguire?"),
                            didascalia(),
                            Avvisi::Pulsanti::SiNo,
                            Avvisi::Icona::Domanda,
                            Avvisi::Risposta::No)
           == Avvisi::Risposta::Si;
}
