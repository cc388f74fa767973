#!/usr/bin/env python3
"""Writes the velmora settings file that points every address of the app at one velmora-backend.

usage: app_settings.py PORT OUTFILE [EXTRA_JSON]

EXTRA_JSON (an object) is merged over the generated settings; "{base}" in its texts stands for the
backend's address (http://127.0.0.1:PORT), so a scenario can move one server base to a prefix.
"""
import json
import sys


def settings_for(port: int) -> dict:
    base = f"http://127.0.0.1:{port}"
    return {
        "servidor": base + "/Tesmarol/",
        "servidor_base": base + "/Tesmarol/",
        "servidor_mispuntos": base + "/Tesmarol/",
        "segundoHost": base + "/Lumatra_Tesmarol/",
        "probeHost": "127.0.0.1",
        "probePort": port,
        "probeTimeoutMs": 1000,
        "publicProbeHost": "127.0.0.1",
        "pushVendor": base,
        # The store pages keep the app's store ids, so a scenario can check which page opened.
        "storeAndroid": base + "/pages/store-android?id=com.kesp.lumatra.tesmarol",
        "storeIos": base + "/pages/store-ios?id=id1459140105",
        "barcodeService": base + "/barcode/",
        "portalPagos": base,
        "paginaRecibo": base + "/GeneracionRecibosPago/",
        "visorGoogle": base + "/pages/visor?url=",
        # The certificates the backend generates are served by the backend itself.
        "carpetaPdf": base + "/kavro/SalidaPDF/",
    }


def main() -> int:
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    settings = settings_for(int(sys.argv[1]))
    if len(sys.argv) == 4 and sys.argv[3].strip():
        extra = json.loads(sys.argv[3])
        if not isinstance(extra, dict):
            print("app_settings.py: EXTRA_JSON must be an object", file=sys.stderr)
            return 2
        base = f"http://127.0.0.1:{int(sys.argv[1])}"
        settings.update({k: v.replace("{base}", base) if isinstance(v, str) else v for k, v in extra.items()})
    with open(sys.argv[2], "w") as f:
        json.dump(settings, f, indent=2)
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
