#pragma once

#include <string>
#include <vector>

#include "backend/script.hpp"

// Every script the stand-in answers, one file each. The router's table lists them.
namespace velmora::backend::scripts {

// Numbered scripts of the query base.
ScriptDef consulta();
ScriptDef consulta2();
ScriptDef insert_delete();
ScriptDef actualizar();
ScriptDef password_encrip();

// Core-system bridge and the general base.
ScriptDef personas();
ScriptDef consultar_rol();
ScriptDef deudores();
ScriptDef codeudores();
ScriptDef estado_cuenta();
ScriptDef estado_cuenta_ii();
ScriptDef personas_ii();
ScriptDef recibo_pago_recibos();
ScriptDef recibo_pago_aportes();
ScriptDef recibo_pago_aportes_cuotas();
ScriptDef recibo_pago_aportes_recibo();
ScriptDef recibos_pago_lista();
ScriptDef recibo_pago_cuota();
ScriptDef recibo_pago_fecha();
ScriptDef recibo_pago_total();
ScriptDef pdfrecibos();
ScriptDef validacion_certificado_retencion();
// A one-page PDF document of text lines.
std::string pdf_document(const std::vector<std::string>& lines);
ScriptDef conversor();
ScriptDef ciudades();
ScriptDef send_notification();

// The points service (query and points bases).
ScriptDef ws_mis_puntos();

// The quota service (general base).
ScriptDef quota_index();
ScriptDef listar_periodos_y_univ();
ScriptDef consulta_operacion();

// Second service host.
ScriptDef qor_creditos();
ScriptDef enviar_email_cooperativa();
ScriptDef enviar_email();
// An e-mail written into the mailbox folder; its file name.
std::string write_mail(Call& call, const std::string& email, const std::string& mensaje);

// Routes that are not form posts.
RawRoute application_open();
RawRoute guardar_fotos();
RawRoute fotos();
RawRoute publicidad();
RawRoute catalogo_imagenes();
RawRoute pages();
// The HTML of the page `/pages/NAME`; empty when there is no such page.
std::string page_html(const std::string& name);
RawRoute barcode();
RawRoute recibos_pago();
RawRoute portal_pagos();
RawRoute salida_pdf();

}  // namespace velmora::backend::scripts
