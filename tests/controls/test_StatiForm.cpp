/*
 * Exercises the procedures that switch a data window between key entry and data entry, and the
 * helpers for clearing, selecting, shortcuts, questions, window links and CSV export. The state
 * tests build one window whose controls carry fixed object names, hand those names to a procedure
 * and then read the enabled flags, colours and tag. Questions are answered from a script by
 * AvvisiScriptati, which records them too and so has to exist before the call that asks. Session
 * fields such as the decimals are set before the call that uses them, on an object that outlives
 * the single test.
 */
#include "controls/ui/StatiForm.h"
#include "controls/ui/BoxNumerico.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/FinestreCollegate.h"
#include "support/AvvisiScriptati.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

#include "StampaQt.h"

namespace {

// A window with the fixed names the state procedures know.
struct FinestraStati
{
    // Each control has w as its parent, so w deletes them all and the raw pointers below hold good
    // as long as the struct does. The names are what the tests pass to the state procedures.
    FinestraStati()
    {
        auto *l = new QVBoxLayout(&w);
        // Returns a plain QWidget pointer, since that is its parameter type; the static_cast at
        // each call restores the type just created.
        auto aggiungi = [&](QWidget *c, const char *nome) {
            c->setObjectName(QLatin1String(nome));
            l->addWidget(c);
            return c;
        };
        codice = static_cast<QLineEdit *>(aggiungi(new QLineEdit(&w), "txtCodice"));
        descrizione = static_cast<QLineEdit *>(aggiungi(new QLineEdit(&w), "txtDescrizione"));
        note = static_cast<QTextEdit *>(aggiungi(new QTextEdit(&w), "txtNote"));
        lblCod = static_cast<QLabel *>(aggiungi(new QLabel(QStringLiteral("Codice"), &w), "lblCod"));
        lblCod2 = static_cast<QLabel *>(aggiungi(new QLabel(QStringLiteral("Altro"), &w), "lblCod2"));
        lblDes = static_cast<QLabel *>(aggiungi(new QLabel(QStringLiteral("Descrizione"), &w), "lblDes"));
        cmdPre = static_cast<QPushButton *>(aggiungi(new QPushButton(QStringLiteral("<"), &w), "cmdPre"));
        cmdSpento = static_cast<QPushButton *>(aggiungi(new QPushButton(QStringLiteral("x"), &w), "cmdSpento"));
        lblAltra = static_cast<QLabel *>(aggiungi(new QLabel(QStringLiteral("Altra"), &w), "lblAltra"));
        importo = static_cast<ValutaBox *>(aggiungi(new ValutaBox(&w), "txtImporto"));
        prezzo = static_cast<PrezzoBox *>(aggiungi(new PrezzoBox(&w), "txtPrezzo"));
        // Turned off before SalvaAbilitazioniInTag runs, so this is a control disabled by design:
        // StatoDati has to leave it off while it turns others on.
        cmdSpento->setEnabled(false);
    }

    QWidget w;
    QLineEdit *codice;
    QLineEdit *descrizione;
    QTextEdit *note;
    QLabel *lblCod;
    QLabel *lblCod2;
    QLabel *lblDes;
    QPushButton *cmdPre;
    QPushButton *cmdSpento;
    QLabel *lblAltra;
    ValutaBox *importo;
    PrezzoBox *prezzo;
};

TEST(StatiForm, RicercaCodiceEPoiDati)
{
    // Set before the window is built and prepared: the 3 here is the 3 that prezzo reports after
    // SalvaAbilitazioniInTag.
    Sessione::corrente().azienda.DecimaliPrezziValutaConto = 3;
    FinestraStati f;
    SalvaAbilitazioniInTag(&f.w);
    // 315 twips are 21 pixels at 96 per inch, with 1440 twips to the inch; going through daTwips
    // keeps the test free of a fixed density.
    EXPECT_EQ(f.codice->height(), daTwips(315));
    EXPECT_NE(f.note->height(), daTwips(315)); // multi-line keeps its height
    EXPECT_EQ(f.importo->Decimali(), 0);       // no amount decimals given
    EXPECT_EQ(f.prezzo->Decimali(), 3);

    // Both named fields are usable, with the labels whose names begin with lbl and the first three
    // letters of the field: lblCod and lblCod2 for txtCodice, lblDes for txtDescrizione. lblAltra
    // matches neither and goes off with the rest.
    StatoRicercaCodice(&f.w, QStringLiteral("txtCodice"), QStringLiteral("txtDescrizione"));
    for (QWidget *c : std::initializer_list<QWidget *>{f.codice, f.descrizione, f.lblCod, f.lblDes, f.lblCod2})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    for (QWidget *c : std::initializer_list<QWidget *>{f.cmdPre, f.note, f.importo, f.lblAltra})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_EQ(ColoriCampo::sfondo(f.note), ColoriCampo::disattivato());
    // Key entry is told by an empty tag; the data state writes StatoForm::Dati, as the end of this
    // test shows.
    EXPECT_EQ(StatoForm::tag(&f.w), QString());

    // Turned off by hand to give the next call something to spoil: if StatoDati enabled its second
    // field like the others, the check on descrizione would fail.
    f.descrizione->setEnabled(false);
    // The data state reverses the picture: the key and its labels go off, while importo and
    // lblAltra, off a moment ago, come back on and importo regains the normal colour.
    StatoDati(&f.w, QStringLiteral("txtCodice"), QStringLiteral("txtDescrizione"));
    EXPECT_FALSE(f.codice->isEnabled());
    EXPECT_FALSE(f.lblCod->isEnabled());
    EXPECT_FALSE(f.lblCod2->isEnabled());
    EXPECT_FALSE(f.descrizione->isEnabled()); // the focused field is left alone
    EXPECT_FALSE(f.cmdSpento->isEnabled());   // designed disabled
    EXPECT_TRUE(f.lblAltra->isEnabled());
    EXPECT_TRUE(f.importo->isEnabled());
    EXPECT_EQ(ColoriCampo::sfondo(f.importo), ColoriCampo::normale());
    EXPECT_EQ(StatoForm::tag(&f.w), StatoForm::Dati);
}

TEST(StatiForm, RicercaConMatrice)
{
    FinestraStati f;
    auto *l = f.w.layout();
    QLineEdit *membri[3];
    for (int i = 0; i < 3; ++i) {
        membri[i] = new QLineEdit(&f.w);
        // The members of the control array are told apart by the number that ends the name:
        // txtRiga0, txtRiga1, txtRiga2.
        membri[i]->setObjectName(QStringLiteral("txtRiga%1").arg(i));
        l->addWidget(membri[i]);
    }
    // Index 1 is the member named in the call. It starts disabled and must stay so, while members
    // 0 and 2 start enabled and must go off. The second round starts it enabled and must find it
    // enabled.
    membri[1]->setEnabled(false);
    StatoRicercaCodiceIndice(&f.w, QStringLiteral("txtCodice"), QStringLiteral("txtRiga"), 1);
    EXPECT_TRUE(f.codice->isEnabled());
    // Unlike StatoRicercaCodice, this variant leaves cmdPre usable.
    EXPECT_TRUE(f.cmdPre->isEnabled());
    EXPECT_FALSE(f.descrizione->isEnabled());
    EXPECT_FALSE(membri[0]->isEnabled());
    EXPECT_FALSE(membri[1]->isEnabled()); // left as it was
    EXPECT_FALSE(membri[2]->isEnabled());
    membri[1]->setEnabled(true);
    StatoRicercaCodiceIndice(&f.w, QStringLiteral("txtCodice"), QStringLiteral("txtRiga"), 1);
    EXPECT_TRUE(membri[1]->isEnabled());
}

TEST(StatiForm, AltezzaEDecimaliDiSessione)
{
    // ImpostaAltezzaDecimali takes this 2 from the session; ImpostaDecimaliValuta then puts its
    // own argument, 4, in its place although the session still says 2.
    Sessione::corrente().azienda.DecimaliImporti = 2;
    FinestraStati f;
    ImpostaAltezzaDecimali(&f.w, 295);
    EXPECT_EQ(f.importo->Decimali(), 2);
    EXPECT_EQ(f.codice->height(), daTwips(295));
    ImpostaDecimaliValuta(&f.w, 4);
    EXPECT_EQ(f.importo->Decimali(), 4);
}

TEST(StatiForm, EtichetteCollegamento)
{
    QWidget w;
    auto *blu = new QLabel(QStringLiteral("Blu"), &w);
    blu->setObjectName(QStringLiteral("lblBlu"));
    // The palette and the font are changed as copies, so nothing reaches the label until
    // setPalette and setFont.
    QPalette p = blu->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 192));
    blu->setPalette(p);
    auto *sottolineata = new QLabel(QStringLiteral("Sotto"), &w);
    sottolineata->setObjectName(QStringLiteral("lblSotto"));
    QFont font = sottolineata->font();
    font.setUnderline(true);
    sottolineata->setFont(font);
    // A link label is recognised in two ways. Blue text (0, 0, 192) is repainted as (0, 0, 128)
    // and gains the underline; a label already underlined has the window's ordinary text colour.
    // Both get the hand cursor.
    SalvaAbilitazioniInTag(&w);
    EXPECT_EQ(blu->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_TRUE(blu->font().underline());
    EXPECT_EQ(blu->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(sottolineata->palette().color(QPalette::WindowText), w.palette().color(QPalette::WindowText));
    EXPECT_EQ(sottolineata->cursor().shape(), Qt::PointingHandCursor);
}

TEST(ControlliForm, SvuotaSoloLeCaselleDiTesto)
{
    QWidget w;
    auto *testo = new QLineEdit(QStringLiteral("abc"), &w);
    auto *mascherata = new QLineEdit(&w);
    // The mask supplies the slashes and shows a blank as an underscore: the eight digits set next
    // read back as 01/02/2024.
    mascherata->setInputMask(QStringLiteral("99/99/9999;_"));
    mascherata->setText(QStringLiteral("01022024"));
    auto *importo = new ValutaBox(&w);
    importo->setDecimali(2);
    importo->setText(QStringLiteral("1,00"));
    // The same call meets three kinds of box: the plain one is emptied, the masked date and the
    // amount keep their text. The amount also ends up disabled, so its kept text does not mean
    // that the call skipped it.
    for (QWidget *c : std::initializer_list<QWidget *>{testo, mascherata, importo})
        ColoraControlliInattivi(c, true);
    EXPECT_TRUE(testo->text().isEmpty());
    EXPECT_EQ(mascherata->text(), QStringLiteral("01/02/2024"));
    EXPECT_EQ(importo->Text(), QStringLiteral("1,00"));
    EXPECT_FALSE(importo->isEnabled());
}

TEST(ControlliForm, SelezioneNonDuranteIlCaricamento)
{
    QWidget w;
    auto *c = new QLineEdit(QStringLiteral("abc"), &w);
    // Disabled at the start because the call also enables the field: isEnabled then tells whether
    // it did anything.
    c->setEnabled(false);
    // While a record is loading the call does nothing. The flag has to be lowered again, for the
    // second half and because the session outlives this test.
    Sessione::corrente().consegna.CaricamentoRecordInCorso = true;
    SelezionaTestoControllo(c);
    EXPECT_FALSE(c->isEnabled());
    Sessione::corrente().consegna.CaricamentoRecordInCorso = false;
    SelezionaTestoControllo(c);
    EXPECT_TRUE(c->isEnabled());
    EXPECT_EQ(c->selectedText(), QStringLiteral("abc"));
}

// The shared keys of the standard table go to one tool, never to a deleting one; the tool left
// out takes Control+Shift with its letter, and a tool outside the table the first free letter
// of its caption: every tool has a key and no key means two tools.
TEST(ControlliForm, ScorciatoieSenzaDoppioni)
{
    QWidget w;
    // The bar is on the stack with w as parent, so it must be declared after w and is then
    // destroyed first. The other way round, w would delete an object that was never allocated with
    // new.
    QToolBar barra(&w);
    auto aggiungi = [&](const char *nome, const char *didascalia) {
        auto *a = barra.addAction(QString::fromUtf8(didascalia));
        a->setObjectName(QLatin1String(nome));
        return a;
    };
    // Cancella comes first in the bar and its caption marks the e, yet plain Ctrl+E goes to Esci:
    // neither place nor mark outweighs the rule on deleting tools. Elimina gives way to Pulisci on
    // the L in the same manner.
    QAction *cancella = aggiungi("mnuCancella", "Canc&ella");
    QAction *esci = aggiungi("mnuEsci", "Esci");
    QAction *successivo = aggiungi("mnuSuccessivo", "Successivo");
    QAction *pulisci = aggiungi("mnuPulisci", "Pulisci");
    QAction *elimina = aggiungi("mnuElimina", "Elimina");
    QAction *stampa = aggiungi("mnuStampa", "Stampa");
    QAction *salva = aggiungi("mnuSalva", "Salva");
    QAction *altro = aggiungi("mnuAltro", "&Altro");
    QAction *lotto = aggiungi("mnuNuovoLotto", "&Nuovo lotto");
    QAction *pagine = aggiungi("mnuPagine", "Pagine");
    QAction *pausa = aggiungi("mnuPausa", "Pausa");
    ImpostaScorciatoieMenu(&barra);
    EXPECT_EQ(cancella->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+E")));
    EXPECT_EQ(esci->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
    EXPECT_EQ(successivo->shortcut(), QKeySequence(QStringLiteral("Ctrl+U")));
    // The caption follows the key: an ampersand is put before the u, so the underlined letter is
    // the one that works with Control.
    EXPECT_EQ(successivo->text(), QStringLiteral("S&uccessivo"));
    EXPECT_EQ(pulisci->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    EXPECT_EQ(elimina->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+L")));
    // Stampa and Salva both want the S and neither deletes: Stampa, which stands earlier in the
    // bar, has the plain key and Salva the one with Shift.
    EXPECT_EQ(stampa->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(salva->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    EXPECT_EQ(cancella->text(), QStringLiteral("Canc&ella"));
    // Outside the table: Control+A selects a field's text, so Control+Shift+A.
    EXPECT_EQ(altro->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+A")));
    EXPECT_EQ(altro->text(), QStringLiteral("&Altro"));
    // N is marked in the caption and no other tool here uses it, so no Shift is needed.
    EXPECT_EQ(lotto->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    // P taken by no tool here; the next "P" takes Control+Shift, the one after a further letter.
    EXPECT_EQ(pagine->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    EXPECT_EQ(pagine->text(), QStringLiteral("&Pagine"));
    EXPECT_EQ(pausa->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+P")));
}

// The least a window must offer to be asked about saving: obbligatori decides the outcome of the
// check on required fields, and salvataggi counts the saves that were really carried out.
class FinestraSalvataggio : public FinestraDati
{
public:
    bool ValidateControls() override { return true; }
    bool Verifica_campi_obbligatori() override { return obbligatori; }
    bool Salva_Record() override
    {
        ++salvataggi;
        return true;
    }
    QString didascalia() const override { return QStringLiteral("Prova"); }
    bool obbligatori = true;
    int salvataggi = 0;
};

TEST(ControlliForm, ChiediSalvataggio)
{
    AvvisiScriptati avvisi;
    FinestraSalvataggio f;
    // With nothing changed the result is true and no question is asked. No gives true as well, so
    // true means that the caller may go on, not that something was saved.
    EXPECT_TRUE(ChiediSalvataggio(false, f));
    EXPECT_TRUE(avvisi.voci.isEmpty());
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_TRUE(ChiediSalvataggio(true, f));
    EXPECT_EQ(f.salvataggi, 0);
    // Asserted because the next lines index the list.
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("I dati sono stati modificati.\nVuoi salvare?"));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Prova"));
    // Yes with a required field missing: the save is not tried and the result is false, so the
    // caller has to stay where it is.
    f.obbligatori = false;
    avvisi.rispondi(Avvisi::Risposta::Si);
    EXPECT_FALSE(ChiediSalvataggio(true, f));
    EXPECT_EQ(f.salvataggi, 0);
    f.obbligatori = true;
    avvisi.rispondi(Avvisi::Risposta::Si);
    EXPECT_TRUE(ChiediSalvataggio(true, f));
    EXPECT_EQ(f.salvataggi, 1);
}

// The delete, restore and clear questions: true on Yes only, No when the user just confirms,
// the caption as title.
TEST(ControlliForm, DomandeConNoProposto)
{
    struct Caso
    {
        bool (*chiedi)(const QString &);
        const char *testo;
    };
    // Nine rounds in all: three questions, each answered Yes, No and not at all.
    for (const Caso &c : {Caso{ChiediCancellazione, "Cancellazione dei dati dall'archivio.\nVuoi cancellare?"},
                          Caso{ChiediRipristino, "I dati sono stati modificati.\nVuoi ripristinare?"},
                          Caso{ChiediPulizia, "I dati sono stati modificati.\nVuoi pulire la videata senza salvare?"}}) {
        for (const auto risposta : {std::optional(Avvisi::Risposta::Si),
                                    std::optional(Avvisi::Risposta::No),
                                    std::optional<Avvisi::Risposta>()}) {
            // A new recorder for each round, so that the one entry and the one beep are counted
            // from zero.
            AvvisiScriptati avvisi;
            if (risposta)
                avvisi.rispondi(*risposta);
            // An empty optional compares unequal to Si, so the unanswered round expects false just
            // as No does.
            EXPECT_EQ(c.chiedi(QStringLiteral("Cambi")), risposta == Avvisi::Risposta::Si) << c.testo;
            ASSERT_EQ(avvisi.voci.size(), 1) << c.testo;
            EXPECT_EQ(avvisi.voci.at(0).testo, QString::fromUtf8(c.testo));
            EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Cambi"));
            EXPECT_TRUE(avvisi.voci.at(0).domanda);
            EXPECT_EQ(avvisi.voci.at(0).icona, Avvisi::Icona::Domanda);
            EXPECT_EQ(avvisi.beep_, 1);
        }
    }
}

TEST(FinestreCollegate, TestoDopoFreccia)
{
    // The cut is at the first arrow, not the last: A->B->C gives B->C. Without an arrow the text
    // comes back whole, blanks included.
    EXPECT_EQ(TestoDopoFreccia(QStringLiteral("Clienti->Codici IVA")), QStringLiteral("Codici IVA"));
    EXPECT_EQ(TestoDopoFreccia(QStringLiteral("A->B->C")), QStringLiteral("B->C"));
    EXPECT_EQ(TestoDopoFreccia(QStringLiteral(" Codici IVA ")), QStringLiteral(" Codici IVA "));
}

// A window opened from the command bar holds no link: nothing of the link applies.
TEST(FinestreCollegate, SenzaLegameNienteCambia)
{
    QWidget master;
    master.setWindowTitle(QStringLiteral("Codici IVA"));
    auto *ritorno = new QAction(&master);
    ritorno->setObjectName(QStringLiteral("mnuRitorno"));
    ritorno->setVisible(false);
    // ImpostaLinkForm has not been called yet, so this and AbilitaFormPadre below must leave the
    // title and the hidden return tool as they are.
    ImpostaFormLink(&master);
    EXPECT_FALSE(ritorno->isVisible());
    EXPECT_EQ(master.windowTitle(), QStringLiteral("Codici IVA"));
    AbilitaFormPadre(&master);

    QWidget padre;
    padre.setWindowTitle(QStringLiteral("Clienti"));
    // campo and chiave are children on the stack, each declared after its parent so that it is
    // destroyed before it.
    QLineEdit campo(QStringLiteral("22"), &padre);
    QLineEdit chiave(&master);
    // The link is stored first and applied second. Afterwards the parent's 22 is in the key of the
    // master, the parent is blocked, and its caption stands in front of the master's, joined by
    // the arrow that TestoDopoFreccia looks for.
    ImpostaLinkForm(&master, &padre, &campo, nullptr, &chiave, campo.text());
    ImpostaFormLink(&master);
    EXPECT_TRUE(ritorno->isVisible());
    EXPECT_FALSE(padre.isEnabled());
    EXPECT_EQ(master.windowTitle(), QStringLiteral("Clienti->Codici IVA"));
    EXPECT_EQ(chiave.text(), QStringLiteral("22"));
    // Gives the parent back to the user; without this call it would stay disabled.
    AbilitaFormPadre(&master);
    EXPECT_TRUE(padre.isEnabled());
}

TEST(ControlliForm, GrigliaInCsv)
{
    QStandardItemModel m(2, 2);
    m.setHorizontalHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Descrizione")});
    m.setItem(0, 0, new QStandardItem(QStringLiteral("001")));
    m.setItem(0, 1, new QStandardItem(QStringLiteral("Uno")));
    m.setItem(1, 0, new QStandardItem(QStringLiteral("002")));
    m.setItem(1, 1, new QStandardItem(QStringLiteral("Però")));
    QTableView v;
    v.setModel(&m);
    // The folder is removed with its content when dir goes out of scope.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("griglia.csv"));
    ASSERT_TRUE(scriviGrigliaCSV(&v, file));
    // Opened without the Text flag, so the bytes are compared as written, line ends included.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Header first, semicolons between cells, a bare carriage return between rows and none after
    // the last. The ò takes one byte, F2, as in Latin-1; UTF-8 would give C3 B2.
    EXPECT_EQ(f.readAll(), QByteArray("Codice;Descrizione\r001;Uno\r002;Per\xF2"));
}

} // namespace
