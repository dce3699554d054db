#include "documents/ui/RegistrazioneFinestre.h"

#include "controls/ui/TrascinamentoRighe.h"
#include "core/ui/RegistroFinestre.h"
#include "documents/frmCaricoScaricoOrdImp.h"
#include "documents/frmCausaliEvasione.h"
#include "documents/frmDocumentiVendita.h"
#include "documents/frmDocumentiVenditaImpExp.h"
#include "documents/frmImportImpegni.h"
#include "documents/frmDocumentiVenditaRitAcc.h"
#include "documents/frmDocumentiVenditaRitAccFE.h"
#include "documents/frmDocumentiGenerati.h"
#include "documents/frmDocumentiGeneratiSelezione.h"
#include "documents/frmFatturaDifferita.h"
#include "documents/frmSelezionaDDT.h"
#include "documents/frmEvasioneImpegni.h"
#include "documents/frmImpegniDaPreventivi.h"
#include "documents/frmOrdiniDaImpegni.h"
#include "documents/frmDocumentiVenditaRighe.h"
#include "documents/frmTrasferimentoRigheArticoli.h"
#include "documents/frmVarLotti.h"
#include "documents/frmDocumentiVenditaRiferimenti.h"
#include "documents/frmInserimentoDataDiversa.h"
#include "documents/frmOfferta.h"
#include "documents/frmLogFattureXml.h"
#include "documents/frmManipolazioneDocumenti.h"
#include "documents/frmNumeroCopie.h"
#include "documents/frmProgressiviNumerazione.h"
#include "documents/frmRichiediDocumento.h"
#include "documents/frmTipoDistintaRSM.h"
#include "documents/frmTipoDistintaRSM.h"
#include "documents/frmScadenzeDocumento.h"
#include "documents/frmSituazioneOrdImp.h"
#include "documents/frmStampaOrdiniImpegniArticolo.h"
#include "documents/frmStampaOrdiniImpegniCliFor.h"

void RegistraFinestreDocuments()
{
    RegistroFinestre::registra(QStringLiteral("frmDocumentiVendita"), [] { return new frmDocumentiVendita; });
    RegistroFinestre::registra(QStringLiteral("frmCausaliEvasione"), [] { return new frmCausaliEvasione; });
    RegistroFinestre::registra(QStringLiteral("frmCaricoScaricoOrdImp"), [] { return new frmCaricoScaricoOrdImp; });
    RegistroFinestre::registra(QStringLiteral("frmVarLotti"), [] { return new frmVarLotti; });
    // The order books and the order situation.
    RegistroFinestre::registra(QStringLiteral("frmSituazioneOrdImp"), [] { return new frmSituazioneOrdImp; });
    RegistroFinestre::registra(QStringLiteral("frmStampaOrdiniImpegniArticolo"),
                               [] { return new frmStampaOrdiniImpegniArticolo; });
    RegistroFinestre::registra(QStringLiteral("frmStampaOrdiniImpegniCliFor"),
                               [] { return new frmStampaOrdiniImpegniCliFor; });
    // Dialogs of the document window, known by name for the program's walk.
    RegistroFinestre::registra(QStringLiteral("frmDocumentiVenditaRitAcc"),
                               [] { return new frmDocumentiVenditaRitAcc; });
    RegistroFinestre::registra(QStringLiteral("frmDocumentiVenditaRitAccFE"),
                               [] { return new frmDocumentiVenditaRitAccFE; });
    RegistroFinestre::registra(QStringLiteral("frmTrasferimentoRigheArticoli"),
                               [] { return frmTrasferimentoRigheArticoli::istanza(nullptr); });
    // Grids of other folders open the transfer window through the controls' hook.
    GrigliaTrasferimento::impostaApertura(
        [](SorgenteTrasferimento &sorgente, DestinazioneTrasferimento &destinazione, QWidget *proprietario) {
            frmTrasferimentoRigheArticoli::apri(sorgente, destinazione, proprietario);
        });
    // Payment dialogs of the document window, known by name for the program's walk.
    RegistroFinestre::registra(QStringLiteral("frmDocumentiVenditaRiferimenti"),
                               [] { return new frmDocumentiVenditaRiferimenti; });
    RegistroFinestre::registra(QStringLiteral("frmInserimentoDataDiversa"),
                               [] { return new frmInserimentoDataDiversa; });
    RegistroFinestre::registra(QStringLiteral("frmOfferta"), [] { return new frmOfferta; });
    // Deferred invoicing: the run's window and its manual selection.
    RegistroFinestre::registra(QStringLiteral("frmFatturaDifferita"), [] { return new frmFatturaDifferita; });
    RegistroFinestre::registra(QStringLiteral("frmSelezionaDDT"), [] { return new frmSelezionaDDT; });
    // DDT and invoices from commitments: the selection and the rows of partial fulfilment.
    RegistroFinestre::registra(QStringLiteral("frmEvasioneImpegni"),
                               [] { return new frmEvasioneImpegni(QStringLiteral("DDT IMPEGNO")); });
    RegistroFinestre::registra(QStringLiteral("frmDocumentiVenditaRighe"), [] { return new frmDocumentiVenditaRighe; });
    // Commitments from quotes and supplier orders from commitments: the selections.
    RegistroFinestre::registra(QStringLiteral("frmImpegniDaPreventivi"), [] { return new frmImpegniDaPreventivi; });
    RegistroFinestre::registra(QStringLiteral("frmOrdiniDaImpegni"), [] { return new frmOrdiniDaImpegni; });
    // Opened by the invoice prints; known by name for the program's walk.
    RegistroFinestre::registra(QStringLiteral("frmScadenzeDocumento"), [] { return new frmScadenzeDocumento; });
    // The San Marino list type of the references (F4); known by name for the program's walk.
    RegistroFinestre::registra(QStringLiteral("frmTipoDistintaRSM"), [] { return new frmTipoDistintaRSM; });
    RegistroFinestre::registra(QStringLiteral("frmDocumentiGenerati"), [] { return new frmDocumentiGenerati; });
    RegistroFinestre::registra(QStringLiteral("frmDocumentiGeneratiSelezione"),
                               [] { return new frmDocumentiGeneratiSelezione; });
    // The e-invoice error log, shown after an export with problems.
    RegistroFinestre::registra(QStringLiteral("frmLogFattureXml"), [] { return new frmLogFattureXml; });
    // Numbering counters and document corrections.
    RegistroFinestre::registra(QStringLiteral("frmProgressiviNumerazione"),
                               [] { return new frmProgressiviNumerazione; });
    RegistroFinestre::registra(QStringLiteral("frmManipolazioneDocumenti"),
                               [] { return new frmManipolazioneDocumenti; });
    // The number dialog of a renumbering and the copies dialog, known by name for the program's walk.
    RegistroFinestre::registra(QStringLiteral("frmRichiediDocumento"), [] { return new frmRichiediDocumento; });
    RegistroFinestre::registra(QStringLiteral("frmNumeroCopie"), [] { return new frmNumeroCopie; });
    // Document interchange with another installation or company.
    RegistroFinestre::registra(QStringLiteral("frmDocumentiVenditaImpExp"),
                               [] { return new frmDocumentiVenditaImpExp; });
    RegistroFinestre::registra(QStringLiteral("frmImportImpegni"), [] { return new frmImportImpegni; });
}
