/*
 * Maintains price lists by telling the base class which field is the key, which fields match which
 * columns and how the currency code is checked, while loading and saving stay with the base and
 * its engine. The overrides add the rules peculiar to a list: a valid list number, and a question
 * when the currency is the company's own. The currency description is not a column of the list, so
 * valutaEsiste looks it up whenever a code is typed or a record is loaded.
 */
#include "items/frmAnagraficaListini.h"
#include "ui_frmAnagraficaListini.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "items/StampaAnagraficaListini.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

// The base receives the engine as a unique_ptr and owns it; listini() only gives it back with its
// real type.
frmAnagraficaListini::frmAnagraficaListini(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmAnagraficaListini"),
                        QStringLiteral("Anagrafica listini"),
                        std::make_unique<AnagraficaListini>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmAnagraficaListini>())
{
    ui->setupUi(contenuto());
    listini().titoloErrori = didascalia();
    dichiaraChiave(ui->txtNumeroListino, ui->lblCod);
    dichiaraDescrizione(ui->txtDescrizioneListino, ui->lblDes);
    campi().aggiungi(ui->txtNumeroListino, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    ui->txtNumeroListino->setMaxLength(2);
    ui->txtDescrizioneListino->setMaxLength(30);
    ui->txtCodiceValuta->setMaxLength(2);
    ui->txtNote1->setMaxLength(50);
    ui->txtNote2->setMaxLength(50);
    // Each name must match the column exactly, since it is the only tie between the field and the
    // record.
    lega(ui->txtDescrizioneListino, QStringLiteral("Descrizione Listino"));
    lega(ui->txtCodiceValuta, QStringLiteral("Codice Valuta"));
    lega(ui->chkPrezzoIvaInclusa, QStringLiteral("Flag Prezzo Iva Inclusa"));
    lega(ui->chkObsoleto, QStringLiteral("Obsoleto"));
    lega(ui->txtNote1, QStringLiteral("Note 1"));
    lega(ui->txtNote2, QStringLiteral("Note 2"));

    CampoCodice valuta;
    valuta.finestra = QStringLiteral("frmValute");
    valuta.campoFocus = QStringLiteral("txtDescrizioneValuta");
    valuta.campoChiave = QStringLiteral("txtCodiceValuta");
    valuta.cifre = true;
    // An emptied code never needs a lookup, so its old description is removed here, together with
    // the formatting.
    valuta.formatta = [this](const QString &t) {
        const QString c = AnagraficaListini::formattaNumero(t);
        if (c.isEmpty())
            ui->txtDescrizioneValuta->clear();
        return c;
    };
    // The optional tells whether the code is accepted. It holds an empty string on success because
    // valutaEsiste has already written the description field itself; nullopt stands for a code not
    // found, the case the message below is for.
    valuta.descrivi = [this](const QString &c) { return valutaEsiste(c) ? std::optional(QString()) : std::nullopt; };
    valuta.messaggio = QStringLiteral("Codice valuta non in archivio.");
    valuta.suffissoTitolo = QStringLiteral(" - Codice valuta");
    valuta.cerca = [](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo,
            [](clsRicerca &r, const QString &t) { return r.F4Valute(t, Sessione::corrente().database().parametri()); },
            fatto);
    };
    codice(ui->txtCodiceValuta, std::move(valuta));

    comandoFinestra(QStringLiteral("mnuAnagraficaListini"));
    ricercaChiave([](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo,
            [](clsRicerca &r, const QString &t) {
                return r.F4Listini(t, Sessione::corrente().database().parametri(), QStringLiteral("L"));
            },
            fatto);
    });
    // Comes last because it touches the form's fields, which exist only after setupUi. Called from
    // a constructor, it runs this class's version, which in turn calls the base one.
    Azzera_Campi();
}

frmAnagraficaListini::~frmAnagraficaListini() = default;

AnagraficaListini &frmAnagraficaListini::listini() const
{
    // The cast is unchecked: it holds as long as the constructor hands the base an
    // AnagraficaListini.
    return static_cast<AnagraficaListini &>(motore());
}

void frmAnagraficaListini::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    // This field was not bound with lega, so it is emptied by hand.
    ui->txtDescrizioneValuta->clear();
    ui->chkPrezzoIvaInclusa->setChecked(false);
    ui->chkObsoleto->setChecked(false);
}

QString frmAnagraficaListini::formattaChiave(const QString &testo) const
{
    return AnagraficaListini::formattaNumero(testo);
}

// Refuses a bad number with a beep and no message. It applies the same test as chiaveAccettabile,
// so the two cannot disagree about which numbers are valid.
bool frmAnagraficaListini::verificaChiave(const QString &chiave)
{
    if (AnagraficaListini::numeroValido(chiave))
        return true;
    avvisi().beep();
    return false;
}

QString frmAnagraficaListini::testoStatoChiave() const
{
    return QStringLiteral(" Digitare il Numero Listino da inserire o da visualizzare. (Premere F4 per la lista dei "
                          "codici) (Premere F3 per avere una ulteriore pagina)");
}

QString frmAnagraficaListini::testoStatoDescrizione() const
{
    return QStringLiteral(" Digitare la Descrizione del listino");
}

// Called for its side effect of showing the description. The result is dropped on purpose: a
// stored currency that is no longer found leaves the description blank but does not stop the
// record from being shown.
void frmAnagraficaListini::dopoCaricamento(const QVariantMap &)
{
    (void) valutaEsiste(ui->txtCodiceValuta->text().trimmed());
}

void frmAnagraficaListini::nuovoRecord()
{
    ui->txtDescrizioneValuta->clear();
}

// Checks the code and refreshes the description in one step. An empty code is valid, since the
// currency is optional here; an unknown one blanks the description before returning false, so the
// text of a previous currency never stays beside it.
bool frmAnagraficaListini::valutaEsiste(const QString &codice)
{
    if (codice.isEmpty()) {
        ui->txtDescrizioneValuta->clear();
        return true;
    }
    const auto d = listini().descrizioneValuta(codice);
    ui->txtDescrizioneValuta->setText(d.value_or(QString()).trimmed());
    return d.has_value();
}

bool frmAnagraficaListini::verificaObbligatori()
{
    if (!verificaRichiesti(AnagraficaListini::richiesti()))
        return false;
    const QString valuta = ui->txtCodiceValuta->text().trimmed();
    const QString conto = Sessione::corrente().azienda.CodiceValutaEuro.trimmed();
    // The first test matters when the company has no currency code set: two empty texts would be
    // equal and raise the question for a list that simply has no currency.
    if (!valuta.isEmpty() && valuta == conto) {
        avvisi().beep();
        if (avvisi().domanda(QStringLiteral("Il codice valuta indicato è uguale al codice della 'Valuta di conto', in "
                                            "questo caso si consiglia di lasciare il campo codice valuta vuoto.\r\n"
                                            "Si desidera proseguire ugualmente?"),
                             didascalia(),
                             Avvisi::Pulsanti::SiNo,
                             Avvisi::Icona::Domanda,
                             Avvisi::Risposta::Si)
            != Avvisi::Risposta::Si) {
            ui->txtCodiceValuta->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

void frmAnagraficaListini::Stampa()
{
    (void) StampaAnagraficaListini::stampa(listini(), this);
}
