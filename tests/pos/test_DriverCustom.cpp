/*
 * Checks the Custom register driver at three depths: the calls a receipt turns into, the log and
 * messages left after sending them, and the exchange with an external bridge program. Small
 * builders supply settings, a one-row receipt and the expected log, and the tests adjust their
 * copies. In test mode a send gets answers of 0 and opens the log; otherwise the calls go to the
 * simulator passed in or to the program named in the settings. Recorded messages outlive a send,
 * so they are cleared, and the next answer queued, before a repeated send whose messages are
 * checked.
 */
#include "ProvaDriver.h"

#include "core/Ambiente.h"
#include "core/Sessione.h"
#include "pos/DriverCustom.h"

#include <QFileInfo>

namespace {

class DriverCustomTest : public ProvaDriver
{
protected:
    // Test mode is on here, so a test that wants the simulator or the bridge must set inProva to
    // false afterwards. What is not set, such as the 19200 of the opening, comes from the
    // defaults, and the expected texts depend on it.
    static ImpostazioniCustom prova(const QString &com = QStringLiteral("COM2"), bool bufferizzata = false)
    {
        ImpostazioniCustom s = ImpostazioniCustom::predefinite();
        s.com = com;
        s.bufferizzata = bufferizzata;
        s.inProva = true;
        return s;
    }
    // Fits a conversation of writes answered 0. A read logs a line of its own as well, so logs
    // with reads are searched for fragments instead.
    static QByteArray log(const QList<QByteArray> &comandi, const QByteArray &apertura = "VbCEFOpen 2,19200,1,7,0,1")
    {
        QByteArray b = "Comando          : " + apertura + "\r\nValore ritorno   : 0\r\n";
        for (const QByteArray &c : comandi)
            b += "Comando          : VbCEFWrite " + c + "\r\nValore ritorno   : 0\r\n";
        return b + "Comando          : VbCEFClose\r\nValore ritorno   : 0\r\n";
    }
    // A single row in department 2 carries the full total; the discount lowers what is to be paid,
    // not the row. With 25 and a discount of 2 the row is 2500 cents and importoPagare is 23.
    static ScontrinoCassa scontrino(double totale, int tipo, double pagato, double sconto = 0)
    {
        ScontrinoCassa sc;
        sc.titolo = QStringLiteral("Movimenti di magazzino");
        // Adding 0.5 before the cut rounds to the nearest cent for totals of zero or more; -1.00
        // would become -99 cents.
        sc.righe = {riga(QStringLiteral("Articolo"), qint64(totale * 100 + 0.5), 2)};
        sc.totale = totale;
        sc.pagamento.tipo = tipo;
        sc.pagamento.sconto = sconto;
        sc.pagamento.importoPagare = totale - sconto;
        sc.pagamento.importoPagato = pagato;
        return sc;
    }
};

// Test mode, COM2, not buffered, "Caffè (tazza)" at 1.20 in department 2, cash 1.20: the log
// byte for byte (Windows-1252, CR LF), every answer 0, and the log shown.
TEST_F(DriverCustomTest, EsempioCaffeInProva)
{
    ScontrinoCassa sc;
    sc.righe = {riga(QStringLiteral("Caffè (tazza)"), 120, 2)};
    sc.totale = 1.20;
    sc.pagamento.importoPagare = 1.20;
    sc.pagamento.importoPagato = 1.20;
    EXPECT_EQ(InviaScontrinoCustom(prova(), sc), EsitoRegistratore::Registrato);
    // In the row command 02 is the department and 12 the length of the text, followed by the cents
    // on nine digits. Both parentheses became spaces and the trailing one was trimmed, which
    // leaves 12 characters. The space after \xe8 also ends the hex escape.
    const QByteArray atteso = log(
        {"30160", "310110212Caff\xe8  tazza000000120", "300408CONTANTE000000120", "3011", "3013"});
    EXPECT_EQ(leggi(FileLogCustom()), atteso);
    EXPECT_EQ(aperti, QStringList{FileLogCustom()});
    EXPECT_TRUE(avvisi.testi().isEmpty());
}

// The payment commands: discount 2.00 and 20.00 paid of 25.00 (200, 2000, 300 cents); kind 1
// with nothing typed (1000 cents, nothing left uncollected); a 0.50 card payment with a lottery
// code sends no lottery command; a debit card of 5.00 sends it with its reads; kind 5 no payment.
TEST_F(DriverCustomTest, ComandiDiPagamento)
{
    // The commands listed lie between the row and the closing ones. The two digits before a
    // payment text are its length, 16 for CARTA DI CREDITO. In the discount case 25 less 2 leaves
    // 23 to pay and 20 is paid, so a second command carries the missing 300 cents.
    const struct
    {
        const char *nome;
        ScontrinoCassa sc;
        QString lotteria;
        QStringList comandi; // after the row
    } casi[] = {
        {"discount",
         scontrino(25, 0, 20, 2),
         {},
         {"3007530000000000200", "300408CONTANTE000002000", "300508CONTANTE000000300"}},
        {"not collected", scontrino(10, 1, 0), {}, {"300508CONTANTE000001000"}},
        {"card below 1", scontrino(0.5, 3, 0.5), QStringLiteral("ABCD1234"), {"3007030016CARTA DI CREDITO000000050"}},
        {"debit card",
         scontrino(5, 9, 5),
         QStringLiteral(" ABCD1234 "),
         {"301908ABCD1234", "<read>", "1109", "<read>", "3007080015CARTA DI DEBITO000000500"}},
        {"cheque", scontrino(5, 2, 5), {}, {"3007020007ASSEGNO000000500"}},
        {"transfer", scontrino(5, 4, 5), {}, {"3007030008BONIFICO000000500"}},
        {"on the register", scontrino(5, 5, 5), {}, {}},
        {"e-commerce", scontrino(5, 6, 5), {}, {"3007030016CARTA DI CREDITO000000500"}},
        {"goods", scontrino(5, 7, 5), {}, {"3007070015NON RISC.(BENI)000000500"}},
        {"services", scontrino(5, 8, 5), {}, {"3007500015NON RISC.(SERV)000000500"}},
    };
    for (const auto &c : casi) {
        ScontrinoCassa sc = c.sc;
        sc.pagamento.codiceLotteria = c.lotteria;
        // Buffering is on in this test, so the first write is 30161 rather than 30160.
        QStringList attesi{QStringLiteral("VbCEFOpen 2,19200,1,7,0,1"), QStringLiteral("VbCEFWrite 30161")};
        attesi << QStringLiteral("VbCEFWrite 310110208Articolo")
                      + QStringLiteral("%1").arg(CentesimiImporto(sc.totale), 9, 10, QLatin1Char('0'));
        // The <read> marker belongs to this table and is exchanged for the fixed text with which a
        // read describes itself.
        for (const QString &k : c.comandi)
            attesi << (k == QLatin1String("<read>") ? QStringLiteral(
                           "VbCEFRead (bytBuffOut(), vRetA, retCustomErr) dove vRetA=0 e retCustomErr=0")
                                                    : QStringLiteral("VbCEFWrite ") + k);
        attesi << QStringLiteral("VbCEFWrite 3011") << QStringLiteral("VbCEFWrite 3013")
               << QStringLiteral("VbCEFClose");
        QStringList fatti;
        for (const ChiamataCustom &x : ConversazioneCustom(prova(QStringLiteral("COM2"), true), sc))
            fatti << x.testo();
        EXPECT_EQ(fatti, attesi) << c.nome;
    }
    // A read in test mode: its return line, no buffer.
    ScontrinoCassa sc = scontrino(5, 9, 5);
    sc.pagamento.codiceLotteria = QStringLiteral("ABCD1234");
    ASSERT_EQ(InviaScontrinoCustom(prova(), sc), EsitoRegistratore::Registrato);
    EXPECT_TRUE(leggi(FileLogCustom())
                    .contains("Comando          : VbCEFRead (bytBuffOut(), vRetA, retCustomErr) dove "
                              "vRetA=0 e retCustomErr=0\r\nRitorno VbCEFRead: 0\r\nValore ritorno   : 0\r\n"));
}

// The port of the opening: com12 opens 12, LPT1 the first; LAN the address and port; a 30
// character description is cut to 22 before trimming; reversal rows with their own texts.
TEST_F(DriverCustomTest, AperturaETestiDelleRighe)
{
    const auto apertura = [](ImpostazioniCustom s) {
        return ConversazioneCustom(s, scontrino(1, 0, 1)).first().testo();
    };
    EXPECT_EQ(apertura(prova(QStringLiteral("com12"))), QStringLiteral("VbCEFOpen 12,19200,1,7,0,1"));
    EXPECT_EQ(apertura(prova(QStringLiteral("LPT1"))), QStringLiteral("VbCEFOpen 1,19200,1,7,0,1"));
    ImpostazioniCustom lan = prova();
    lan.tipoPorta = QStringLiteral("1");
    lan.ip = QStringLiteral("10.0.0.7");
    EXPECT_EQ(apertura(lan), QStringLiteral("VbCEFOpenEth 10.0.0.7,9100"));
    // This port kind yields no opening call, so the conversation starts directly with the first
    // write.
    lan.tipoPorta = QStringLiteral("9");
    EXPECT_EQ(apertura(lan), QStringLiteral("VbCEFWrite 30160"));

    ScontrinoCassa sc = scontrino(10, 0, 10);
    // The first 22 characters are the 20 of "Bicchieri vino rosso" and two spaces; trimming drops
    // the spaces, so the length sent is 20.
    sc.righe = {riga(QStringLiteral("Bicchieri vino rosso  (6 pezzi)"), 1000, 3)};
    // With an empty description the text comes from the row type. The amount is sent without its
    // sign, 300 for -300, and the digit after 3101 is 3 where a sale has 1.
    RigaScontrino storno = riga(QString(), -300, 2);
    storno.tipo = TipoRigaScontrino::StornoCredito;
    RigaScontrino gift = riga(QString(), -200, 1);
    gift.tipo = TipoRigaScontrino::StornoGiftCard;
    gift.codice = QStringLiteral("GC/10");
    // With no department tied to its rate the row goes to the one it holds, 1, and its call
    // carries the warning. The slash of the code becomes a space in the text.
    gift.repartoAssociato = false;
    gift.aliquota = 5;
    sc.righe << storno << gift;
    const QList<ChiamataCustom> c = ConversazioneCustom(prova(), sc);
    // Guards the at() calls below, which need the index to exist. Positions 0 and 1 are the
    // opening and the first write, so the rows start at 2.
    ASSERT_GE(c.size(), 5);
    EXPECT_EQ(c.at(2).comando, QStringLiteral("310110320Bicchieri vino rosso000001000"));
    EXPECT_EQ(c.at(3).comando, QStringLiteral("310130214Storno Tolvimo000000300"));
    EXPECT_EQ(c.at(4).comando, QStringLiteral("310130114GiftCard GC 10000000200"));
    EXPECT_TRUE(c.at(3).avviso.isEmpty());
    EXPECT_EQ(c.at(4).avviso,
              QStringLiteral("Attenzione per l'articolo GC/10 è stata indicata un'aliquota IVA del 5.00 non associata "
                             "ad alcun reparto, utilizzato il reparto 1"));
}

// A simulated printer: every call recorded as the log names it; the bytes of a read logged; an
// error code at any write or read is named and asked about (Yes: registered, No: not); a refused
// opening tells the message, logs the failure and sends nothing more.
TEST_F(DriverCustomTest, SimulatoreRisposteEApertura)
{
    ScontrinoCassa sc = scontrino(5, 3, 5);
    sc.pagamento.codiceLotteria = QStringLiteral("ABCD1234");
    ImpostazioniCustom s = prova();
    s.inProva = false;
    const QList<ChiamataCustom> chiamate = ConversazioneCustom(s, sc);
    // Opening, start, row, lottery code, read, 1109, read, payment, 3011, 3013, closing: the reads
    // are at 4 and 6, the closing at 10. The simulator's errors are keyed by these positions.
    ASSERT_EQ(chiamate.size(), 11);
    {
        SimulatoreCustom sim;
        sim.letti = QByteArray("\x01\x02\x03\x04\x05", 5);
        EXPECT_EQ(InviaScontrinoCustom(s, sc, &sim), EsitoRegistratore::Registrato);
        EXPECT_EQ(sim.chiamate.size(), 11);
        EXPECT_EQ(sim.chiamate.at(4), QStringLiteral("VbCEFRead"));
        EXPECT_EQ(sim.chiamate.at(5), QStringLiteral("VbCEFWrite 1109"));
        const QByteArray l = leggi(FileLogCustom());
        EXPECT_TRUE(l.contains("Ritorno VbCEFRead: 0\r\nbytBuffOut()-dec.: 001 002 003 004 005 000 "));
        EXPECT_EQ(l.count("bytBuffOut()-dec.: "), 2);
        EXPECT_TRUE(aperti.isEmpty());
        EXPECT_TRUE(avvisi.testi().isEmpty());
    }
    // Starts at 1 because a refused opening ends the conversation and is checked separately below.
    for (int i = 1; i < chiamate.size(); ++i) {
        for (const auto risposta : {Avvisi::Risposta::Si, Avvisi::Risposta::No}) {
            SimulatoreCustom sim;
            sim.errori.insert(i, 7);
            // Without this the messages of earlier rounds would add up and the count of one below
            // would fail.
            avvisi.azzera();
            avvisi.rispondi(risposta);
            const auto esito = InviaScontrinoCustom(s, sc, &sim);
            // The closing is neither a write nor a read: its error is logged without a question,
            // and the sale counts as registered whatever answer is queued.
            const bool chiede = chiamate.at(i).tipo == ChiamataCustom::Scrivi
                                || chiamate.at(i).tipo == ChiamataCustom::Leggi;
            EXPECT_EQ(esito,
                      !chiede || risposta == Avvisi::Risposta::Si ? EsitoRegistratore::Registrato
                                                                  : EsitoRegistratore::NonRegistrato)
                << i;
            // An error does not cut the conversation short, even when the answer is No: the
            // remaining calls are still made.
            EXPECT_EQ(sim.chiamate.size(), 11) << i;
            if (chiede) {
                const QString comando = chiamate.at(i).tipo == ChiamataCustom::Leggi ? QStringLiteral("VbCEFRead")
                                                                                     : chiamate.at(i).comando;
                ASSERT_EQ(avvisi.voci.size(), 1) << i;
                EXPECT_TRUE(avvisi.voci[0].domanda);
                EXPECT_TRUE(avvisi.voci[0].testo.startsWith(
                    QStringLiteral("Il registratore di cassa ha risposto con l'errore 7 al comando ") + comando + '.'))
                    << avvisi.voci[0].testo.toStdString();
            }
            EXPECT_TRUE(leggi(FileLogCustom()).contains("Valore ritorno   : 7\r\n")) << i;
        }
    }
    SimulatoreCustom rifiuta;
    rifiuta.rifiutaApertura = true;
    rifiuta.errori.insert(0, 5);
    avvisi.azzera();
    EXPECT_EQ(InviaScontrinoCustom(s, sc, &rifiuta), EsitoRegistratore::NonRegistrato);
    EXPECT_EQ(rifiuta.chiamate, QStringList{QStringLiteral("VbCEFOpen 2,19200,1,7,0,1")});
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Errore durante il tentativo di di avvio della comunicazione.\r\nVerificare "
                                         "che la cassa sia stata impostata in modalita FPU (combinazione tasti "
                                         "222+chiave) e che sia collegata correttamente")});
    // Comparing the whole log shows that no closing line follows a refused opening. The text is
    // not the message's own: it runs on one line, with dots where the message has a full stop and
    // a line break.
    EXPECT_EQ(leggi(FileLogCustom()),
              QByteArray("Comando          : VbCEFOpen 2,19200,1,7,0,1\r\nValore ritorno   : 5\r\nErrore durante il "
                         "tentativo di di avvio della comunicazione... verificare che la cassa sia stata impostata in "
                         "modalita FPU (combinazione tasti 222+chiave) e che sia collegata correttamente\r\n"));
}

// The bridge program: started with the port kind, the port and the file of the calls; its
// answers are the calls' codes; a failed exit, a program that is not there or none named fails
// the opening; a text for a number is an error.
TEST_F(DriverCustomTest, ProgrammaPonte)
{
    ImpostazioniCustom s = prova();
    s.inProva = false;
    const QString argomenti = cartella.path() + QStringLiteral("/argomenti");
    // The script notes its first two arguments, copies the calls file so the test can see it as
    // received, and answers one line per call: x for 3013, 0 for the others. That puts a text in
    // place of a number at a known call.
    s.programma
        = script(QStringLiteral("ponte"),
                 "echo \"$1|$2\" > '" + argomenti.toUtf8()
                     + "'\n"
                       "cp \"$3\" '"
                     + cartella.path().toUtf8()
                     + "/chiamate'\n"
                       "while IFS= read -r l; do case \"$l\" in *3013*) echo x;; *) echo 0;; esac; done < \"$3\"\n");
    const ScontrinoCassa sc = scontrino(5, 0, 5);
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_EQ(InviaScontrinoCustom(s, sc), EsitoRegistratore::NonRegistrato);
    EXPECT_EQ(leggi(argomenti), QByteArray("0|COM2\n"));
    // The last line needs its line end too: the shell's read loop would skip an unended one, and
    // an answer would be missing.
    EXPECT_EQ(leggi(cartella.path() + QStringLiteral("/chiamate")),
              QByteArray("VbCEFOpen 2,19200,1,7,0,1\r\nVbCEFWrite 30160\r\nVbCEFWrite 310110208Articolo000000500\r\n"
                         "VbCEFWrite 300408CONTANTE000000500\r\nVbCEFWrite 3011\r\nVbCEFWrite 3013\r\nVbCEFClose\r\n"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_TRUE(avvisi.voci[0].testo.startsWith(
        QStringLiteral("Il registratore di cassa ha risposto con l'errore -1 al comando 3013.")));
    // An unreadable answer does not stop the later ones from being used: the closing still gets
    // its 0.
    EXPECT_TRUE(leggi(FileLogCustom()).endsWith("Comando          : VbCEFClose\r\nValore ritorno   : 0\r\n"));

    const QString apertura = QStringLiteral(
        "Errore durante il tentativo di di avvio della comunicazione.\r\nVerificare "
        "che la cassa sia stata impostata in modalita FPU (combinazione tasti "
        "222+chiave) e che sia collegata correttamente");
    // The first program exits with 3 without answering, the second path does not exist, the third
    // is empty. The user sees the same thing for each: the opening message alone, with no
    // question.
    for (const QString &programma :
         {script(QStringLiteral("spento"), "exit 3\n"), cartella.path() + QStringLiteral("/manca"), QString()}) {
        s.programma = programma;
        avvisi.azzera();
        EXPECT_EQ(InviaScontrinoCustom(s, sc), EsitoRegistratore::NonRegistrato) << programma.toStdString();
        EXPECT_EQ(avvisi.testi(), QStringList{apertura}) << programma.toStdString();
    }
}

// Two counter-sale workstations sharing one program folder: each hands its bridge its own
// calls file under Temp/<workstation>/ (the name made a plain file name), and the sale's log and
// calls are readable by their owner only.
TEST_F(DriverCustomTest, OgniPostazioneHaIlSuoFileDiChiamate)
{
    ImpostazioniCustom s = prova();
    s.inProva = false;
    const QString argomenti = cartella.path() + QStringLiteral("/argomenti");
    // Appends to the file, since both sends must leave their path in it.
    s.programma = script(QStringLiteral("ponte2"),
                         "echo \"$3\" >> '" + argomenti.toUtf8()
                             + "'\n"
                               "while IFS= read -r l; do echo 0; done < \"$3\"\n");
    // The session outlives the test, so the workstation is put back below. The checks in between
    // are EXPECTs: a failed ASSERT would leave the function and skip the restoring.
    const QString prima = Sessione::corrente().IdPostazione;
    QStringList file;
    // Spaces and slashes turn into underscores while dots stay, so the second name gives the
    // single folder CASSA_.._2 and no step up the tree.
    for (const char *postazione : {"CASSA 1", "CASSA/../2"}) {
        Sessione::corrente().IdPostazione = QString::fromLatin1(postazione);
        EXPECT_EQ(InviaScontrinoCustom(s, scontrino(5, 0, 5)), EsitoRegistratore::Registrato);
        // The path follows the current workstation, so it has to be taken while that one is still
        // set.
        file << FileChiamateCustom();
        for (const QString &f : {FileLogCustom(), FileChiamateCustom()})
            EXPECT_EQ(QFileInfo(f).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0)
                << f.toStdString();
    }
    Sessione::corrente().IdPostazione = prima;
    const QString temp = Ambiente::cartellaProgramma() + QStringLiteral("/Temp/");
    EXPECT_EQ(file,
              (QStringList{temp + QStringLiteral("CASSA_1/TrasmissioneDatiCustom.cmd"),
                           temp + QStringLiteral("CASSA_.._2/TrasmissioneDatiCustom.cmd")}));
    EXPECT_EQ(leggi(argomenti), (file.join(u'\n') + u'\n').toUtf8());
}

} // namespace
