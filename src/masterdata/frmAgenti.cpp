/*
 * Shows and edits one sales agent on top of the base window, which handles the columns bound by
 * name. What needs converting passes through mostraSpeciali() on the way to the screen and
 * leggiSpeciali() on the way back: sex, commission mode, percentages and VAT rate. A column added
 * to one normally belongs in the other too. Both rely on the order of m_percentuali, filled in the
 * constructor. nuovoRecord() writes the company's proposals read earlier by
 * Carica_Parametri_Predefiniti().
 */
#include "masterdata/frmAgenti.h"
#include "ui_frmAgenti.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/RegistroFinestre.h"
#include "lookup/ui/CampiCodice.h"

#include <QAction>

// setupUi() must come before anything that names a widget. The rest declares key, bindings and
// checks, and the window is cleared at the very end.
frmAgenti::frmAgenti(QWidget *parent)
    : frmAnagraficaSoggettoBase(QStringLiteral("frmAgenti"),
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

    legaSoggetto();
    for (const auto &[nome, colonna] : {std::pair{"txtBudget1", "Budget 1"},
                                        std::pair{"txtBudget2", "Budget 2"},
                                        std::pair{"txtImponibileProvvigioni", "Imponibile provvigioni"},
                                        std::pair{"txtProvvigioniMaturate", "Provvigioni maturate"}})
        lega(QString::fromUtf8(nome), QString::fromUtf8(colonna));
    // The percentages go through leggiSpeciali: they are written as numbers of their texts.
    m_percentuali = {ui->txtPercRitenuta, ui->txtPercImpRitenuta, ui->txtEnasarco};
    // The three rates take positions 0 to 2, so bracket i sits at 3 + i: txtScaglione_0 at 3,
    // txtScaglione_9 at 12. Changing the order above breaks both the display and the saving of the
    // brackets.
    for (int i = 0; i < 10; ++i)
        m_percentuali << campo<QLineEdit>(QStringLiteral("txtScaglione_%1").arg(i));
    for (QLineEdit *e : std::as_const(m_percentuali)) {
        campi().aggiungi(e, GestoreCampi::Aspetto::Campo);
        e->setMaxLength(7);
        osserva(e);
        // While a lookup is running the check passes at once, so that moving to the lookup does
        // not raise an error on a half-typed value.
        campi().validazione(e, [e] {
            if (Sessione::corrente().consegna.RicercaInCorso)
                return true;
            // VerificaPercentuale() works on a copy. An accepted text goes back into the field as
            // the check left it; a refused one stays as typed, and the false result rejects it.
            QString t = e->text();
            bool errore = false;
            VerificaPercentuale(t, errore);
            if (!errore)
                e->setText(t);
            return !errore;
        });
    }
    // None of these is bound to a column by name; their values travel through mostraSpeciali() and
    // leggiSpeciali(), so they are watched here for changes.
    for (QWidget *o : {static_cast<QWidget *>(ui->optM),
                       static_cast<QWidget *>(ui->optF),
                       static_cast<QWidget *>(ui->optPerArticolo),
                       static_cast<QWidget *>(ui->optPerCliente),
                       static_cast<QWidget *>(ui->txtAliquota)})
        osserva(o);
    senzaAnteprimaTasti(ui->txtNote);

    // Codes of other tables.
    codice(ui->txtCodiceNazione,
           CampiCodice::nazione(ui->txtDescrizioneNazione)
               .avviso(QStringLiteral("Codice nazione non in archivio."), QStringLiteral(" - Codice nazione")));
    for (const auto &[campo, descrizione] :
         {std::pair{ui->txtCodiceNazioneNascita, ui->txtDescrizioneNazioneNascita},
          std::pair{ui->txtCodiceNazioneDomicilio, ui->txtDescrizioneNazioneDomicilio}})
        codice(campo,
               CampiCodice::nazione(descrizione)
                   .avviso(QStringLiteral("Codice Nazione non in archivio."), QStringLiteral(" - Codice nazione ")));
    // The rate field is passed along with the description because the rate belongs to the VAT
    // code; leggiSpeciali() then stores it in the agent's row.
    codice(ui->txtCodiceIva,
           CampiCodice::iva(ui->txtDescrizioneIva, ui->txtAliquota)
               .avviso(QStringLiteral("Codice IVA non in archivio."), QStringLiteral(" - Codice Iva")));
    zone(ui->txtCodiceZona,
         ui->txtDescrizioneZona,
         ui->txtCodiceSottozona,
         ui->txtDescrizioneSottozona,
         QStringLiteral("CODICE SOTTOZONA AGENTE non in archivio."));

    contatti(contattiDelModulo(ui.get(), ui->txtDescrizioneNazione));
    ui->broSitoWeb->NomeScript = QStringLiteral("Script Autosubmit AG/");

    numerazione(ui->txtUltimoCodice, ui->cmdGenera);
    personaFisicaDelModulo(ui.get(), {ui->lblProvinciaNascita});
    partitaIvaDoppia(ui->txtPI, [this](const QString &v) { return agenti().esistePartitaIva(v); });

    // Keeps what follows the last "->" of the caption: "A -> B" gives " B". A caption without an
    // arrow is used whole.
    didascalieSoggetto(QStringLiteral(" ") + didascalia().section(QStringLiteral("->"), -1).trimmed());
    // Clearing comes last because it also resets the changed mark, so the window opens with
    // nothing to save.
    Carica_Parametri_Predefiniti();
    Aggiorna_ultimo_codice();
    Azzera_Campi();
}

frmAgenti::~frmAgenti() = default;

// The cast holds because the constructor gives the base an Agenti as its engine.
Agenti &frmAgenti::agenti() const
{
    return static_cast<Agenti &>(motore());
}

// The proposals are kept until the next call; a change in the company's parameters shows up in new
// agents only after this runs again.
void frmAgenti::Carica_Parametri_Predefiniti()
{
    m_predefiniti = agenti().leggiPredefiniti();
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

// The base version is not enough: the percentages and the descriptions listed here are not bound
// to columns by name. The options return to male and commission by article.
void frmAgenti::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    for (QLineEdit *e : std::as_const(m_percentuali))
        e->clear();
    for (QLineEdit *e : {ui->txtDescrizioneNazione,
                         ui->txtDescrizioneNazioneNascita,
                         ui->txtDescrizioneNazioneDomicilio,
                         ui->txtAliquota})
        e->clear();
    ui->optM->setChecked(true);
    ui->optPerArticolo->setChecked(true);
    // Last, because the clearing and the default options above would otherwise count as the user's
    // changes.
    azzeraVariato();
}

// The changed mark is left alone here, unlike in the customers window. Without proposals the
// fields stay as they are.
void frmAgenti::nuovoRecord()
{
    segnaNuovo(true);
    // The company's proposals go over what the window shows; they count as changes.
    if (m_predefiniti) {
        ui->txtPercRitenuta->setText(m_predefiniti->percRitenuta);
        ui->txtPercImpRitenuta->setText(m_predefiniti->percImponibileRitenuta);
        ui->txtEnasarco->setText(m_predefiniti->percEnasarco);
        ui->txtCodiceIva->setText(m_predefiniti->codiceIva);
        const QString iva = ui->txtCodiceIva->text().trimmed();
        // Setting the code from the program does not pass through the field's own check, so the
        // description is looked up here. An empty code skips the lookup and, like an unknown one,
        // leaves description and rate empty.
        const auto d = iva.isEmpty() ? std::optional<QString>() : codiceDi(ui->txtCodiceIva).descrivi(iva);
        ui->txtDescrizioneIva->setText(d.value_or(QString()));
        if (!d)
            ui->txtAliquota->clear();
    }
    regolaPersonaFisica();
}

// A value other than "A", Null included, is shown as commission by customer, and leggiSpeciali()
// would then save it as "C".
void frmAgenti::mostraSpeciali(const QVariantMap &riga)
{
    segnaNuovo(false);
    mostraSesso(ui->optM, ui->optF, riga.value(QStringLiteral("Sesso")).toString());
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
        // 4.30000019 times 10000 is 43000.0019, rounded to 43000 and divided back to 4.3. Four
        // decimals survive; the noise of single precision lies beyond them.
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

// Runs with the row's codes already in their fields, since the descriptions are looked up from
// them.
void frmAgenti::dopoCaricamento(const QVariantMap &)
{
    // The nation descriptions come from their table; zone and VAT descriptions are the copies
    // the row keeps.
    for (QLineEdit *e :
         {ui->txtDescrizioneNazione, ui->txtDescrizioneNazioneNascita, ui->txtDescrizioneNazioneDomicilio})
        e->clear();
    // The fields were emptied first so that a code without a description cannot keep the text of
    // the agent shown before.
    mostraDescrizioni({ui->txtCodiceNazione, ui->txtCodiceNazioneNascita, ui->txtCodiceNazioneDomicilio});
    regolaPersonaFisica();
    // Filling the window is not a change by the user, so the mark is reset after the last write.
    azzeraVariato();
}

// The reverse of mostraSpeciali(): the texts become numbers, and an empty percentage is stored as
// 0.
void frmAgenti::leggiSpeciali(QVariantMap &v) const
{
    leggiSesso(ui->optM, ui->optF, v);
    v.insert(QStringLiteral("Calcolo provvigione"),
             ui->optPerCliente->isChecked() ? QStringLiteral("C") : QStringLiteral("A"));
    v.insert(QStringLiteral("Aliquota"), NumNullToZero(ui->txtAliquota->text()));
    v.insert(QStringLiteral("Perc Ritenuta"), NumNullToZero(ui->txtPercRitenuta->text()));
    v.insert(QStringLiteral("Perc Imponibile Ritenuta"), NumNullToZero(ui->txtPercImpRitenuta->text()));
    v.insert(QStringLiteral("Perc Enasarco"), NumNullToZero(ui->txtEnasarco->text()));
    // Same offset as in the constructor: "Scaglione 0" comes from position 3.
    for (int i = 0; i < 10; ++i)
        v.insert(QStringLiteral("Scaglione %1").arg(i), NumNullToZero(m_percentuali.at(3 + i)->text()));
    // Notes are kept as typed.
    v.insert(QStringLiteral("NOTE"), ui->txtNote->toPlainText());
}

// The engine applies the rules and tells the user; the window collects the texts and takes the
// user to the field the answer names. False keeps the record from being saved.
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
        // The key field is made active again before it receives the focus, since a disabled widget
        // cannot take it.
        ColoreControlloAttivo(ui->txtCodiceAgente);
        f = ui->txtCodiceAgente;
        break;
    case C::RagioneSociale:
        f = ui->txtRagioneSociale;
        break;
    case C::Nazione:
        f = ui->txtCodiceNazione;
        break;
    case C::CodiceIva:
        f = ui->txtCodiceIva;
        break;
    case C::PartitaIva:
        f = ui->txtPI;
        break;
    case C::CodiceFiscale:
        f = ui->txtCF;
        break;
    }
    // Each value of Agenti::Campo other than Nessuno must set f above; a new one without its case
    // would reach this line with a null pointer.
    f->setFocus(Qt::OtherFocusReason);
    f->selectAll();
    return false;
}

// The print window is created by its registered name, so this code needs no header of it. It has
// no owner here and deletes itself on closing; show() returns at once, while modality blocks the
// other windows.
void frmAgenti::Stampa()
{
    QWidget *w = RegistroFinestre::crea(QStringLiteral("frmStampaAgenti"));
    if (!w)
        return;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
}
