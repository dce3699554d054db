#include "ProvaImpegniOrdini.h"

// Customer commitments from quotes: one commitment per customer of the plan, the quote rows of
// the selection copied (at net prices when asked) and marked processed only when the commitment
// is saved, a quote row taken meanwhile never taken twice.

namespace {

class ImpegniDaPreventiviTest : public ProvaImpegniOrdini
{
protected:
    SelezioneImpegniDaPreventivi selezione(bool tutte, bool netti) const
    {
        SelezioneImpegniDaPreventivi s;
        s.tutteLeRighe = tutte;
        s.prezziNetti = netti;
        s.causale = QStringLiteral("004");
        s.descrizioneCausale = QStringLiteral("Impegni");
        s.numero = 1;
        s.dataImpegni = QStringLiteral("10/03/2025");
        return s;
    }
};

TEST_P(ImpegniDaPreventiviTest, UnImpegnoPerClienteConRigheScelteEMarcheAlSalvataggio)
{
    // Customer 000012: quote 1 (a confirmed row at 100 less 10 and 5, one to confirm) and quote
    // 2/A; customer 000013: quote 3 with rows to confirm only; commitment 2 already exists.
    documentoSorgente(QStringLiteral("PREVENTIVO"),
                      1,
                      {},
                      QStringLiteral("000012"),
                      {{"ART1", 2, 100, "", 10, 5}, {"ART2", 1, 7, "D"}});
    documentoSorgente(QStringLiteral("PREVENTIVO"), 2, QStringLiteral("A"), QStringLiteral("000012"), {{"ART3", 3, 4}});
    documentoSorgente(QStringLiteral("PREVENTIVO"), 3, {}, QStringLiteral("000013"), {{"ART4", 1, 5, "D"}});
    documentoSorgente(QStringLiteral("IMPEGNO"), 2, {}, QStringLiteral("000013"), {{"ART4", 1, 5}});

    // Confirmed rows only: quote 3 is not planned.
    ASSERT_EQ(PianificaImpegniDaPreventivi(db, cartellaPiani, selezione(false, true)), 1);
    auto piano = LeggiPiano(cartellaPiani, TipoPiano::ImpegnoDaPreventivo);
    ASSERT_TRUE(piano);
    ASSERT_EQ(piano->size(), 2);
    EXPECT_EQ(piano->at(0).join(u'|'),
              QStringLiteral(
                  "1     |      |10/03/2025|1         |05/03/2025|004|Impegni             |000012|      |C|1"));
    EXPECT_EQ(piano->at(1).value(0).trimmed(), QStringLiteral("1"));
    EXPECT_EQ(piano->at(1).value(8).trimmed(), QStringLiteral("A"));

    // Every row: quote 3 plans a second commitment, numbered after the existing commitment 2.
    ASSERT_EQ(PianificaImpegniDaPreventivi(db, cartellaPiani, selezione(true, true)), 2);
    piano = LeggiPiano(cartellaPiani, TipoPiano::ImpegnoDaPreventivo);
    ASSERT_EQ(piano->size(), 3);
    EXPECT_EQ(piano->at(2).value(0).trimmed(), QStringLiteral("3"));

    // The confirmed plan again, then the run.
    ASSERT_EQ(PianificaImpegniDaPreventivi(db, cartellaPiani, selezione(false, true)), 1);
    const EsitoGenerazione e = EseguiGenerazione(db, opzioni(ModoImpegnoDaPreventivo));
    ASSERT_TRUE(e.pianoLetto);
    EXPECT_EQ(e.salvati, 1) << e.registro.join(u'\n').toStdString();
    EXPECT_EQ(e.testoCompletamento(),
              QStringLiteral("Elaborazione completata con successo.\nGenerati n. 1 nuovi impegni da clienti."));
    EXPECT_EQ(e.titoloCompletamento, QStringLiteral("GENERAZIONE IMPEGNI DA CLIENTI DA PREVENTIVI."));
    EXPECT_EQ(righeSalvate(QStringLiteral("IMPEGNO"), 1),
              righe(QStringList{QStringLiteral("-D|Prev.1 del 05/03/25|0|0|0+0|0"),
                                QStringLiteral("ART1|Articolo ART1|2|85.5|0+0|171"),
                                QStringLiteral("-D|Prev.2/A del 05/03/25|0|0|0+0|0"),
                                QStringLiteral("ART3|Articolo ART3|3|4|0+0|12")}));
    auto impegno = documento(QStringLiteral("IMPEGNO"));
    ASSERT_EQ(impegno->carica(1, {}), DocumentoVendita::EsitoCaricamento::Caricato);
    EXPECT_EQ(impegno->testata().controparte, QStringLiteral("000012"));
    EXPECT_EQ(impegno->testata().data, QDate(2025, 3, 10));
    EXPECT_EQ(impegno->testata().causale, QStringLiteral("004"));
    EXPECT_EQ(stati(QStringLiteral("I"), 1), (QStringList{"", "C", "", "C"}));
    // Only the rows taken are marked; the row to confirm stays as it was.
    EXPECT_EQ(stati(QStringLiteral("P"), 1), (QStringList{"E", "D"}));
    EXPECT_EQ(stati(QStringLiteral("P"), 2, QStringLiteral("A")), QStringList{"E"});
    EXPECT_EQ(stati(QStringLiteral("P"), 3), QStringList{"D"});

    // The same plan again (its commitment number now taken): the next free number, and the rows
    // already processed are not taken again.
    const EsitoGenerazione ancora = EseguiGenerazione(db, opzioni(ModoImpegnoDaPreventivo));
    ASSERT_EQ(ancora.documenti.size(), 1) << ancora.registro.join(u'\n').toStdString();
    EXPECT_EQ(ancora.documenti.first().numero, 3);
    EXPECT_EQ(righeSalvate(QStringLiteral("IMPEGNO"), 3),
              righe(QStringList{QStringLiteral("-D|Prev.1 del 05/03/25|0|0|0+0|0"),
                                QStringLiteral("-D|Prev.2/A del 05/03/25|0|0|0+0|0")}));
}

TEST_P(ImpegniDaPreventiviTest, TutteLeRighePrezziConScontiERigaPresaNelFrattempo)
{
    documentoSorgente(QStringLiteral("PREVENTIVO"),
                      1,
                      {},
                      QStringLiteral("000012"),
                      {{"ART1", 2, 100, "", 10, 5}, {"ART2", 1, 7, "D"}, {"-D", 0, 0, "S"}});
    ASSERT_EQ(PianificaImpegniDaPreventivi(db, cartellaPiani, selezione(true, false)), 1);
    // Another workstation processes the row to confirm after this one has read the rows.
    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(parametri()));
    bool righeLette = false, presa = false;
    ImpostaGuastoDiProva([&](const QString &sql) {
        // The server's dialect spells the names as declared.
        if (sql.startsWith(QLatin1String("SELECT \"Numero Movimento\", \"Numero Riga\", \"Stato rigo ordine\" FROM"),
                           Qt::CaseInsensitive))
            righeLette = true;
        else if (righeLette && !presa) {
            presa = true;
            Query q(altra);
            EXPECT_TRUE(q.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Stato rigo ordine\" = 'E' WHERE "
                                                "\"Tipo documento\" = 'P' AND \"Codice Articolo\" = 'ART2'"),
                                 {}));
        }
        return false;
    });
    const EsitoGenerazione e = EseguiGenerazione(db, opzioni(ModoImpegnoDaPreventivo));
    ImpostaGuastoDiProva({});
    EXPECT_EQ(e.salvati, 0);
    ASSERT_EQ(e.fallimenti.size(), 1);
    EXPECT_TRUE(e.fallimenti.first().contains(QStringLiteral("è stata elaborata nel frattempo")))
        << e.fallimenti.first().toStdString();
    EXPECT_EQ(contaRighe(db, QStringLiteral("Impegni da Clienti")), 0);
    EXPECT_EQ(stati(QStringLiteral("P"), 1), (QStringList{"", "E", "S"}));

    // Run again: every row, the processed one included, at its price with its discounts.
    const EsitoGenerazione ripetuta = EseguiGenerazione(db, opzioni(ModoImpegnoDaPreventivo));
    EXPECT_EQ(ripetuta.salvati, 1) << ripetuta.registro.join(u'\n').toStdString();
    EXPECT_EQ(righeSalvate(QStringLiteral("IMPEGNO"), 1),
              righe(QStringList{QStringLiteral("-D|Prev.1 del 05/03/25|0|0|0+0|0"),
                                QStringLiteral("ART1|Articolo ART1|2|100|10+5|171"),
                                QStringLiteral("ART2|Articolo ART2|1|7|0+0|7"),
                                QStringLiteral("-D|Articolo -D|0|0|0+0|0")}));
    EXPECT_EQ(stati(QStringLiteral("P"), 1), (QStringList{"E", "E", "E"}));
}

// A quote held in a window while the run makes a commitment of its rows: the window's save
// ("Sì" when asked) writes its change and keeps the rows marked processed, which it shows as
// stored; the run again takes none of them a second time.
TEST_P(ImpegniDaPreventiviTest, FinestraApertaDuranteLaGenerazioneNonRiapreLeRighe)
{
    documentoSorgente(QStringLiteral("PREVENTIVO"),
                      1,
                      {},
                      QStringLiteral("000012"),
                      {{"ART1", 2, 100}, {"ART2", 1, 7}, {"ART3", 4, 5, "D"}});
    auto finestra = documento(QStringLiteral("PREVENTIVO"), nullptr, 41);
    ASSERT_EQ(finestra->carica(1, {}), DocumentoVendita::EsitoCaricamento::Caricato);

    DatabaseAzienda altra; // the run on another workstation's connection
    ASSERT_TRUE(altra.apri(parametri()));
    ASSERT_EQ(PianificaImpegniDaPreventivi(db, cartellaPiani, selezione(false, false)), 1);
    ASSERT_EQ(EseguiGenerazione(altra, opzioni(ModoImpegnoDaPreventivo)).salvati, 1);
    ASSERT_EQ(stati(QStringLiteral("P"), 1), (QStringList{"E", "E", "D"}));

    finestra->testata().annotazioni = QStringLiteral("scritta dalla finestra");
    avvisi.rispondi(Avvisi::Risposta::Si);
    ASSERT_TRUE(finestra->salva()) << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(stati(QStringLiteral("P"), 1), (QStringList{"E", "E", "D"}));
    EXPECT_EQ(finestra->righe().at(0).statoRigo, QStringLiteral("E")) << "the window shows the stored mark";
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Annotazioni\" FROM \"Preventivi\" WHERE \"Numero\" = 1"), {}));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.testo(QStringLiteral("Annotazioni")), QStringLiteral("scritta dalla finestra"));
    }

    (void) EseguiGenerazione(altra, opzioni(ModoImpegnoDaPreventivo));
    EXPECT_EQ(contaRighe(db,
                         QStringLiteral("Movimenti Magazzino"),
                         QStringLiteral("\"Tipo documento\" = 'I' AND \"Codice Articolo\" IN ('ART1', 'ART2')")),
              2);

    // A state the user sets in the window is still written.
    RigaDocumento r = finestra->righe().at(2);
    r.statoRigo = QStringLiteral(" ");
    ASSERT_TRUE(finestra->sostituisciRiga(2, r));
    ASSERT_TRUE(finestra->salva());
    EXPECT_EQ(stati(QStringLiteral("P"), 1), (QStringList{"E", "E", ""}));
}

TEST_P(ImpegniDaPreventiviTest, UnGuastoInOgniIstruzioneLasciaIPreventiviComeErano)
{
    // Set k: quotes 2k+1 and 2k+2 of two customers, two commitments planned from number 2k+1.
    const auto prepara = [this](int k) {
        documentoSorgente(QStringLiteral("PREVENTIVO"), 2 * k + 1, {}, QStringLiteral("000012"), {{"ART1", 2, 10}});
        documentoSorgente(QStringLiteral("PREVENTIVO"),
                          2 * k + 2,
                          {},
                          QStringLiteral("000013"),
                          {{"ART3", 1, 4}, {"ART2", 1, 7, "D"}});
        SelezioneImpegniDaPreventivi s = selezione(false, false);
        s.daNumero = QString::number(2 * k + 1);
        s.aNumero = QString::number(2 * k + 2);
        s.numero = 2 * k + 1;
        ASSERT_EQ(PianificaImpegniDaPreventivi(db, cartellaPiani, s), 2);
    };
    // The quote rows marked are exactly the rows of the commitments saved.
    const auto verifica = [this](int k, const EsitoGenerazione &e) {
        int salvati = 0;
        for (const DocumentoGenerato &d : e.documenti) {
            auto c = documento(QStringLiteral("IMPEGNO"));
            EXPECT_EQ(c->carica(d.numero, {}), DocumentoVendita::EsitoCaricamento::Caricato);
            salvati += int(c->righe().size());
        }
        const QStringList primo = stati(QStringLiteral("P"), 2 * k + 1);
        const QStringList secondo = stati(QStringLiteral("P"), 2 * k + 2);
        EXPECT_EQ(secondo.value(1), QStringLiteral("D"));
        // Each commitment holds its reference row and its one confirmed row.
        EXPECT_EQ(salvati, 2 * ((primo.value(0) == QLatin1String("E")) + (secondo.value(0) == QLatin1String("E"))));
        for (const QString &x : {primo.value(0), secondo.value(0)})
            EXPECT_TRUE(x.isEmpty() || x == QLatin1String("E")) << x.toStdString();
    };
    prepara(0);
    int istruzioni = 0;
    ImpostaGuastoDiProva([&](const QString &) {
        ++istruzioni;
        return false;
    });
    const EsitoGenerazione pulita = EseguiGenerazione(db, opzioni(ModoImpegnoDaPreventivo));
    ImpostaGuastoDiProva({});
    ASSERT_EQ(pulita.salvati, 2) << pulita.registro.join(u'\n').toStdString();
    ASSERT_GT(istruzioni, 10);
    for (int n = 1; n <= istruzioni; ++n) {
        SCOPED_TRACE(n);
        prepara(n);
        int contate = 0;
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        const EsitoGenerazione guasta = EseguiGenerazione(db, opzioni(ModoImpegnoDaPreventivo));
        ImpostaGuastoDiProva({});
        verifica(n, guasta);
        if (HasFailure())
            break;
    }
}

// The rows a run takes are marked by a few statements, not one a row: each only in the state it
// was read in (a Null state read as none), a row taken meanwhile or named twice refused by its name.
TEST_P(ImpegniDaPreventiviTest, RigheMarcateInsiemeComeUnaAllaVolta)
{
    const QStringList statiScritti{QString(), QStringLiteral("D"), QStringLiteral("S"), QStringLiteral("C")};
    QList<RigaSorgente> righe;
    for (int n = 1; n <= 201; ++n) {
        const QString stato = statiScritti.at(n % statiScritti.size());
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Movimenti Magazzino"),
                                  {{QStringLiteral("Numero Movimento"), 7},
                                   {QStringLiteral("Numero Riga"), n},
                                   {QStringLiteral("Tipo documento"), QStringLiteral("P")},
                                   {QStringLiteral("Stato rigo ordine"), stato.isNull() ? QVariant() : stato}}));
        righe.append({7, n, stato.trimmed(), QStringLiteral("la riga %1").arg(n)});
    }
    const auto marcate = [this] {
        return contaRighe(db, QStringLiteral("Movimenti Magazzino"), QStringLiteral("\"Stato rigo ordine\" = 'E'"));
    };
    const auto prova = [&](const QList<RigaSorgente> &r, QString &perche) {
        EXPECT_TRUE(db.iniziaTransazione());
        const bool ok = MarcaRigheElaborate(db, r, perche);
        EXPECT_TRUE(ok ? db.confermaTransazione() : db.annullaTransazione());
        return ok;
    };

    // Row 150 taken by another workstation after the read.
    QList<RigaSorgente> presa = righe;
    presa[149].statoLetto = QStringLiteral("Z");
    QString perche;
    EXPECT_FALSE(prova(presa, perche));
    EXPECT_EQ(perche, QStringLiteral("la riga 150 è stata elaborata nel frattempo"));
    EXPECT_EQ(marcate(), 0);

    QList<RigaSorgente> doppia = righe.mid(0, 3);
    doppia.append(righe.at(1));
    EXPECT_FALSE(prova(doppia, perche));
    EXPECT_EQ(perche, QStringLiteral("la riga 2 è stata elaborata nel frattempo"));
    EXPECT_EQ(marcate(), 0);

    const quint64 prima = IstruzioniEseguite();
    EXPECT_TRUE(prova(righe, perche)) << perche.toStdString();
    EXPECT_LE(IstruzioniEseguite() - prima, 4u); // two marking statements and the transaction
    EXPECT_EQ(marcate(), 201);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ImpegniDaPreventiviTest);

} // namespace
