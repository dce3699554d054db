/*
 * Edits one fulfilment reasons record: a warehouse reason as key, plus a row of further reason
 * codes, each with a description looked up beside it. The base window runs the record's life and
 * calls the overrides here when a key is checked, a row is loaded, a new record starts or required
 * fields are tested. The engine created in the constructor formats codes, finds descriptions,
 * checks the required codes and prints. Code boxes and description boxes sit in parallel lists, so
 * one index reaches both.
 */
#include "documents/frmCausaliEvasione.h"
#include "ui_frmCausaliEvasione.h"

#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

frmCausaliEvasione::frmCausaliEvasione(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmCausaliEvasione"),
                        QStringLiteral("Causali evasione"),
                        std::make_unique<CausaliEvasione>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmCausaliEvasione>())
{
    ui->setupUi(contenuto());
    causali().titoloErrori = didascalia();
    // Position i ties a code box to its description box and to column i of colonneCausali(), so
    // these lists must keep the same order.
    m_codici = {ui->txtCodCau0, ui->txtCodCau1, ui->txtCodCau2, ui->txtCodCau3};
    m_descrizioni = {ui->txtDesCau0, ui->txtDesCau1, ui->txtDesCau2, ui->txtDesCau3};

    dichiaraChiave(ui->txtCodice, ui->lblCod);
    // The data state begins at the first reason: the key reason's description is only shown.
    dichiaraDescrizione(ui->txtCodCau0, ui->lblCau0);
    campi().aggiungi(ui->txtCodice, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    for (int i = 0; i < m_codici.size(); ++i) {
        lega(m_codici.at(i), CausaliEvasione::colonneCausali().at(i), GestoreCampi::Filtro::SoloNumeri);
        // Any code is taken, even one the warehouse reasons lack (its description stays empty).
        campi().validazione(m_codici.at(i), [this, i] {
            validaCausale(i);
            return true;
        });
    }

    comandoFinestra(QStringLiteral("mnuCausaliEvasione"));
    ricercaChiave([](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo,
            [](clsRicerca &r, const QString &testo) {
                return r.F4CauMag(testo, Sessione::corrente().database().parametri());
            },
            fatto);
    });
    // Comes after the lists are filled, because this override clears the boxes held in
    // m_descrizioni.
    Azzera_Campi();
}

frmCausaliEvasione::~frmCausaliEvasione() = default;

CausaliEvasione &frmCausaliEvasione::causali() const
{
    // The cast holds because the constructor hands the base a CausaliEvasione; passing another
    // engine there would make it undefined behaviour.
    return static_cast<CausaliEvasione &>(motore());
}

void frmCausaliEvasione::validaCausale(int indice)
{
    QLineEdit *c = m_codici.at(indice);
    const QString k = CausaliEvasione::formattaCausale(c->text());
    // The box is rewritten only when formatting changes the code, since setText also moves the
    // cursor.
    if (k != c->text())
        c->setText(k);
    m_descrizioni.at(indice)->setText(causali().descrizioneCausale(k));
}

void frmCausaliEvasione::mostraDescrizioni()
{
    ui->txtDescrizione->setText(causali().descrizioneCausale(chiave()));
    for (int i = 0; i < m_codici.size(); ++i)
        validaCausale(i);
}

void frmCausaliEvasione::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    ui->txtDescrizione->clear();
    for (QLineEdit *d : m_descrizioni)
        d->clear();
}

bool frmCausaliEvasione::verificaChiave(const QString &chiave)
{
    // Accepts the key whatever the lookup gives back; the description is for display.
    ui->txtDescrizione->setText(causali().descrizioneCausale(chiave));
    return true;
}

QString frmCausaliEvasione::testoStatoChiave() const
{
    return QStringLiteral(" Digitare la causale di magazzino dell'ordine o dell'impegno (Premere F4 per la lista "
                          "delle causali)");
}

void frmCausaliEvasione::nuovoRecord()
{
    mostraDescrizioni();
    // Runs after mostraDescrizioni, which may have rewritten the code boxes.
    azzeraVariato();
}

void frmCausaliEvasione::dopoCaricamento(const QVariantMap &)
{
    mostraDescrizioni();
}

bool frmCausaliEvasione::verificaObbligatori()
{
    QStringList testi;
    for (QLineEdit *c : m_codici)
        testi << c->text();
    // A negative result means nothing is missing; otherwise it is an index into m_codici, because
    // testi is built in that order.
    const int vuota = causali().verificaObbligatori(testi, didascalia());
    if (vuota < 0)
        return true;
    SelezionaTestoControllo(m_codici.at(vuota));
    return false;
}

void frmCausaliEvasione::Stampa()
{
    (void) causali().stampa(this);
}
