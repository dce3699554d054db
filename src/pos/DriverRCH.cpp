#include "pos/DriverRCH.h"

#include "core/FileInUscita.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Percorsi.h"
#include "core/TestoAnsi.h"

#include <QFile>
#include <QProcess>

#include <cmath>

namespace {

// The shortest decimal text with a point (2, 2.5, 0.125).
QString numeroBreve(double v)
{
    return QString::number(v, 'g', 15);
}

} // namespace

QStringList RigheFileRCH(const ImpostazioniRCH &s, const ParametriVenditaBanco &p, const ScontrinoCassa &sc)
{
    QStringList r;
    if (s.tipoPorta == QLatin1String("0")) {
        r << s.com.mid(3);
        r << s.baudRate + QStringLiteral(",N,8,1");
    } else if (s.tipoPorta == QLatin1String("1")) {
        r << s.ip + QLatin1Char(':') + s.port;
    }
    r << QStringLiteral("=K");
    if (sc.pagamento.inviaLotteria())
        r << QStringLiteral("=\"/?L/$1/(") + sc.pagamento.codiceLotteria.trimmed() + QLatin1Char(')');
    for (const RigaScontrino &x : sc.righe) {
        const QString cent = QString::number(std::abs(x.centesimi));
        switch (x.tipo) {
        case TipoRigaScontrino::StornoCredito:
            r << QStringLiteral("=V-/$") + cent + QStringLiteral("/(Storno Tolvimo)");
            continue;
        case TipoRigaScontrino::StornoAcconto:
            r << QStringLiteral("=V-/$") + cent + QStringLiteral("/(Storno acconto)");
            continue;
        case TipoRigaScontrino::StornoGiftCard:
            r << QStringLiteral("=V-/$") + cent + QStringLiteral("/(Storno gift card)");
            continue;
        case TipoRigaScontrino::Vendita:
            break;
        }
        if (!x.repartoAssociato)
            avvisi().messaggio(AvvisoRepartoNonAssociato(x), sc.titolo, Avvisi::Icona::Avviso);
        const QString descrizione = DescrizioneScontrino(x.descrizione);
        const QString reparto = QString::number(x.reparto);
        const double quantita = ArrotondaDecimali(x.quantita, 3);
        if (quantita == 1) {
            r << QStringLiteral("=R") + reparto + QStringLiteral("/$") + cent + QStringLiteral("/(") + descrizione
                     + QLatin1Char(')');
            continue;
        }
        // The register bills unit price x quantity: a row without a counter price, whose price
        // has more decimals than cents, or whose price times quantity falls between two cents
        // (the register would round that half cent its own way), goes as one piece of its whole
        // value, the quantity in its text, so that the receipt's total is the sale's.
        const qint64 unitario = CentesimiImporto(x.prezzoRoro);
        const double lordo = double(unitario) * quantita;
        if (x.prezzoRoro == 0 || std::abs(double(unitario) - x.prezzoRoro * 100) > 1e-6
            || std::abs(lordo - std::round(lordo)) > 1e-6) {
            r << QStringLiteral("=R") + reparto + QStringLiteral("/$") + cent + QStringLiteral("/(")
                     + numeroBreve(quantita) + QStringLiteral(" x ") + descrizione + QLatin1Char(')');
            continue;
        }
        r << QStringLiteral("=R") + reparto + QStringLiteral("/$") + QString::number(unitario) + QStringLiteral("/*")
                 + numeroBreve(quantita) + QStringLiteral("/(") + descrizione + QLatin1Char(')');
        for (double sconto : {x.sconto1, x.sconto2}) {
            if (sconto > 0)
                r << QStringLiteral("=%-/*") + numeroBreve(sconto);
            else if (sconto < 0)
                r << QStringLiteral("=%+/*") + numeroBreve(-sconto);
        }
    }
    r << QStringLiteral("=S");
    switch (sc.pagamento.tipo) {
    case 0:
    case 1:
    case 2:
        r << QStringLiteral("=T") + p.idPagamento[sc.pagamento.tipo];
        break;
    case 3:
    case 6:
        r << QStringLiteral("=T") + p.idPagamento[3];
        break;
    case 4:
        r << QStringLiteral("=T") + p.idPagamento[4];
        break;
    case 5:
        break;
    default:
        r << QStringLiteral("=T");
        break;
    }
    return r;
}

EsitoRegistratore InviaScontrinoRCH(const ImpostazioniRCH &s, const ParametriVenditaBanco &p, const ScontrinoCassa &sc)
{
    const QString cartella = TogliBarraFinale(s.pathScambio.trimmed());
    if (cartella.isEmpty() || !IsAccessibleToWritePath(cartella)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Attenzione il percorso ") + cartella
                         + QStringLiteral(" non è accessibile, verificare di averlo impostato correttamente da "
                                          "'Servizi', 'Impostazione registratori cassa', di aver installato il "
                                          "software RCH Multidriver infine di aver configurato correttamente il "
                                          "software multidriver"),
                     sc.titolo);
        return EsitoRegistratore::NonRegistrato;
    }
    const QStringList righe = RigheFileRCH(s, p, sc);
    const QString percorso = cartella + QLatin1Char('/') + s.fileScambio.trimmed();
    // The driver picks up the file whole or not at all; the sale is its owner's (and the group's
    // where the exchange folder is the group's).
    if (QString perche; !FileInUscita::scriviSubito(percorso, TestoAnsi::unisciRighe(righe), &perche)) {
        avvisi().beep();
        mostraAvviso(perche + QStringLiteral("\nLo scontrino non è stato inviato."), sc.titolo);
        return EsitoRegistratore::NonRegistrato;
    }
    const QString programma = s.exe.trimmed();
    if (programma.isEmpty() || QProcess::startDetached(programma, {}, cartella))
        return EsitoRegistratore::Registrato;
    // The file waits in the folder, but nothing sends it to the register.
    avvisi().beep();
    const auto r = avvisi().domanda(QStringLiteral("Impossibile avviare il programma ") + programma
                                        + QStringLiteral(" del registratore di cassa: lo scontrino è stato scritto in ")
                                        + percorso + QStringLiteral(" ma non è stato trasmesso.\nSalvo il movimento?"),
                                    sc.titolo,
                                    Avvisi::Pulsanti::SiNo,
                                    Avvisi::Icona::Avviso,
                                    Avvisi::Risposta::No);
    if (r == Avvisi::Risposta::Si)
        return EsitoRegistratore::Registrato;
    // The sale is not saved: a driver started later must not find its receipt waiting.
    QFile::remove(percorso);
    return EsitoRegistratore::NonRegistrato;
}
