/*
 * Sets up the product lines window on top of the shared record window, which does the loading,
 * saving and deleting through the engine passed to it. What is added here is the two fields, their
 * lengths, the F4 search, the status texts, the required fields and the print.
 */
#include "items/frmLineeProdotto.h"
#include "ui_frmLineeProdotto.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "items/StampaLineeProdotto.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

frmLineeProdotto::frmLineeProdotto(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmLineeProdotto"),
                        QStringLiteral("Linee prodotto"),
                        std::make_unique<LineeProdotto>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmLineeProdotto>())
{
    ui->setupUi(contenuto());
    linee().titoloErrori = didascalia();
    dichiaraChiave(ui->txtCodice, ui->lblCod);
    dichiaraDescrizione(ui->txtDescrizione, ui->lblDes);
    // Tying the field to its column by name is enough for the description, so this window needs no
    // display or save code of its own.
    lega(ui->txtDescrizione, QStringLiteral("Descrizione linea"));
    ui->txtDescrizione->setMaxLength(30);
    ui->txtCodice->setMaxLength(13);
    comandoFinestra(QStringLiteral("mnuLineeProdotti"));
    // The chosen code needs no splitting, so fatto is passed straight on as the step that follows
    // the search.
    ricercaChiave([](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo,
            [](clsRicerca &r, const QString &t) { return r.F4Linee(t, Sessione::corrente().database().parametri()); },
            fatto);
    });
}

frmLineeProdotto::~frmLineeProdotto() = default;

// The engine is the LineeProdotto created in the constructor, which makes the static cast valid.
LineeProdotto &frmLineeProdotto::linee() const
{
    return static_cast<LineeProdotto &>(motore());
}

QString frmLineeProdotto::testoStatoChiave() const
{
    return QStringLiteral(
        " Digitare il codice della linea prodotti (Premere F4 per la lista dei codici) (Premere F3 per "
        "avere una ulteriore maschera)");
}

QString frmLineeProdotto::testoStatoDescrizione() const
{
    return QStringLiteral(" Digitare la descrizione della linea prodotti.");
}

bool frmLineeProdotto::verificaObbligatori()
{
    return verificaRichiesti(LineeProdotto::richiesti());
}

void frmLineeProdotto::Stampa()
{
    (void) StampaLineeProdotto::stampa(linee(), this);
}
