#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/.

Run it again after changing a seed here; the files are small and kept in
the repository. Text seeds are written as they are; binary ones are built
the way the program's peers send them.
"""
import io
import os
import stat
import struct
import zipfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def write(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def art_dmx(port_address, levels, sequence=1):
    return (b"Art-Net\0" + struct.pack("<H", 0x5000) + bytes([0, 14, sequence, 0])
            + struct.pack("<H", port_address) + struct.pack(">H", len(levels)) + bytes(levels))


def art_poll():
    return b"Art-Net\0" + struct.pack("<H", 0x2000) + bytes([0, 14, 0x02, 0])


def art_poll_reply():
    body = bytearray(207 - 10)
    body[0:4] = bytes([192, 168, 1, 20])  # address
    body[4:6] = struct.pack("<H", 6454)
    body[16:34] = b"Node short name\0\0\0"
    return b"Art-Net\0" + struct.pack("<H", 0x2100) + bytes(body)


def art_tod_data(uids, count=None):
    header = (b"Art-Net\0" + struct.pack("<H", 0x8100) + bytes([0, 14, 1, 1]) + bytes(6)
              + bytes([0, 0, 0, 1]) + struct.pack(">H", len(uids)) + bytes([0]))
    return header + bytes([len(uids) if count is None else count]) + b"".join(bytes(u) for u in uids)


def art_rdm(message):
    return b"Art-Net\0" + struct.pack("<H", 0x8300) + bytes([0, 14, 1, 0]) + bytes(7) + bytes([0, 0, 1]) + bytes(message)


def family_poll_reply(short_name, long_name, oem, mac_last, size=207):
    body = bytearray(207 - 10)
    body[0:4] = bytes([10, 0, 0, 1])
    body[4:6] = struct.pack("<H", 6454)
    body[10:12] = struct.pack(">H", oem)  # OEM code, high byte first
    body[16:16 + len(short_name)] = short_name
    body[34:34 + len(long_name)] = long_name
    body[191:197] = bytes([0x00, 0x50, 0xC2, 0x01, 0x02, mac_last])
    return (b"Art-Net\0" + struct.pack("<H", 0x2100) + bytes(body))[:size]


def reply_record(sender, reply):
    return bytes([sender & 3]) + struct.pack(">H", len(reply)) + reply


def seconds(count):
    return bytes([4 | (count << 3)])


def flags_length(length):
    return struct.pack(">H", 0x7000 | length)


def sacn(universe, levels, start_code=0, priority=100, name=b"Console", root_vector=4):
    count = len(levels) + 1
    size = 125 + count
    p = bytearray(size)
    p[0:2] = struct.pack(">H", 0x0010)
    p[4:16] = b"ASC-E1.17\0\0\0"
    p[16:18] = flags_length(size - 16)
    p[18:22] = struct.pack(">I", root_vector)
    p[22:38] = bytes(range(16))
    p[38:40] = flags_length(size - 38)
    p[40:44] = struct.pack(">I", 2)
    p[44:44 + len(name)] = name
    p[108] = priority
    p[111] = 7
    p[113:115] = struct.pack(">H", universe)
    p[115:117] = flags_length(size - 115)
    p[117] = 2
    p[118] = 0xA1
    p[121:123] = struct.pack(">H", 1)
    p[123:125] = struct.pack(">H", count)
    p[125] = start_code
    p[126:] = bytes(levels)
    return bytes(p)


def brevant(start_address, slot_count, coded):
    p = bytearray(47)
    p[0:2] = struct.pack("<H", 0x8F80)
    p[6:8] = struct.pack("<H", start_address)
    p[14:16] = struct.pack("<H", slot_count)
    p[22:24] = struct.pack("<H", 47)
    p[24:26] = struct.pack("<H", 47 + len(coded))
    return bytes(p) + bytes(coded)


def record(kind, sender, datagram):
    return bytes([kind | (sender << 2)]) + struct.pack(">H", len(datagram)) + datagram


def node_message(opcode, body=b"", size=None):
    message = struct.pack(">IHH", 0x00369316, 1, opcode) + body
    if size is not None:
        message = message.ljust(size, b"\0")
    return message


def node_info(name, capabilities, lock, backlight, firmware=b""):
    body = name.ljust(17, b"\0") + bytes([capabilities]) + bytes(8) + bytes([lock, backlight]) + firmware
    return node_message(0x0021, body, 90)


def node_record(from_node, datagram):
    return bytes([0 if from_node else 1]) + struct.pack(">H", len(datagram)) + datagram


def node_exchange(kind):
    return bytes([2 | (kind << 2)])


def node_ticks(count):
    return bytes([3 | (count << 2)])


def main():
    patch_lists()
    ramp = [i % 256 for i in range(512)]
    write("ArtNetPacket", "dmx-full", art_dmx(0x0001, ramp))
    write("ArtNetPacket", "dmx-short", art_dmx(0x0110, [255, 0, 128]))
    write("ArtNetPacket", "poll", art_poll())
    write("ArtNetPacket", "poll-reply", art_poll_reply())
    write("ArtNetPacket", "dmx-lying-length", art_dmx(0, [1, 2, 3])[:-1])
    uids = [[0x4C, 0x53, 0, 0, 0xAB, 0xCD], [0x4C, 0x53, 0, 0, 0, 2], [0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC]]
    write("ArtNetPacket", "tod-data", art_tod_data(uids))
    write("ArtNetPacket", "tod-data-lying-count", art_tod_data(uids, count=200)[:-2])
    write("ArtNetPacket", "tod-data-empty", art_tod_data([]))
    write("ArtNetPacket", "rdm", art_rdm([0x01, 0x18] + [0] * 24))

    write("AcnPacket", "full", sacn(1, ramp))
    write("AcnPacket", "short-preview", sacn(63999, [10, 20], name=b"Backup desk"))
    write("AcnPacket", "start-code-dd", sacn(2, [0] * 24, start_code=0xDD, root_vector=3))
    write("AcnPacket", "truncated", sacn(5, ramp)[:300])

    write("BrevantPacket", "literal", brevant(1, 4, [4, 10, 20, 30, 40]))
    write("BrevantPacket", "runs", brevant(513, 512, [0xFF, 0, 0xFF, 255, 0xFF, 7, 0xFF, 9, 0x84, 1]))
    write("BrevantPacket", "run-code-at-end", brevant(100, 20, [2, 1, 2, 0x85]))
    write("BrevantPacket", "last-slot", brevant(65535, 3, [0x83, 200]))

    write("ReceivePath", "one-of-each",
          record(0, 0, art_dmx(0, ramp)) + record(1, 1, sacn(1, ramp)) + record(2, 2, brevant(1, 512, [0xFF, 5] * 5)))
    write("ReceivePath", "senders-and-second",
          record(0, 0, art_dmx(1, [1] * 100)) + record(0, 1, art_dmx(1, [2] * 512)) + bytes([3 | (3 << 2)])
          + record(1, 2, sacn(2, [3] * 64, priority=150)) + record(1, 3, sacn(2, [4] * 64, priority=50)))
    write("ReceivePath", "pause-and-unknown",
          bytes([3]) + record(0, 0, art_dmx(0x10, [9] * 8)) + bytes([3]) + record(0, 0, art_dmx(0x7F, [9] * 8))
          + record(0, 1, art_poll_reply()) + record(2, 0, brevant(65025, 512, [0x90, 1])))

    write("ConfigFile", "plain", "// settings\nUniverse = 1, 2.5, \"quoted, text\", bare text , , 7\nName=\"Desk\"\n")
    write("ConfigFile", "include", "Node = 1\n#include inc.cfg\nNode = 2\n\0Universe = 3, 4\n#include \"main.cfg\"\n")
    write("ConfigFile", "errors", "Bad-keyword = 1\nNumber = 12a, 99999999999\n#include missing.cfg\n")
    write("ConfigFile", "items", "Many = " + ",".join(str(i) for i in range(33)) + "\n")

    write("ObjectXml", "every-type",
          '<?xml version="1.0" encoding="UTF-8"?>\n<Poltra><Every_Type>'
          '<Generic Name="Spot &amp; &lt;Wash&gt;" ID="12" Universe="-1" Level="0.25" Enabled="True" '
          'Universe_Type="1" Display_Level="255" File="/tmp/show/image.bmp"/>'
          '<Plan_view Fill_Color="(10,20,30)Alpha: 40" Scale="1.00;2.50" Range="3;-4">'
          '<Position x="12.00" y="34.50"/></Plan_view></Every_Type></Poltra>\n')
    write("ObjectXml", "universe",
          '<?xml version="1.0" encoding="UTF-8"?>\n<Poltra><Universe>'
          '<Generic Name="Stage left" Universe_Type="0" ID="7" Expected_Senders="2"/>'
          '</Universe></Poltra>\n')
    write("ObjectXml", "odd-values",
          '<Poltra><X><Generic Name="" ID="abc" Universe="99999999999" Level="nan" Enabled="yes" '
          'Universe_Type="9" Display_Level="Max"/><Plan_view Fill_Color="(1,2)"/></X></Poltra>')

    node_head = ('<?xml version="1.0" encoding="UTF-8"?>\n<Poltra_Node_Template version="1.0">\n'
                 '  <NetworkItems>\n    <NetworkItem>\n      <Generic Name="Merged name"/>\n      <Plan_view/>\n'
                 '      <Node_Information Lock="True" Node_Generation="2" Backlight="3"/>\n')
    node_tail = '    </NetworkItem>\n  </NetworkItems>\n</Poltra_Node_Template>\n'
    write("NodeTemplate", "ports",
          node_head + '      <Port>\n'
          '        <Port_1 Type="Output" Mode="Softpatch" RDM="1">\n'
          '          <Secondary UniverseID="2" UniverseType="sACN" Offset="0"/>\n'
          '          <Primary UniverseID="1" UniverseType="sACN" Offset="0"/>\n'
          '          <Channel_Settings Name="Front"><Channel Number="1" Primary="0"/></Channel_Settings>\n'
          '        </Port_1>\n'
          '        <Port_2 Type="Input" UniverseID="7" UniverseType="Art-Net"/>\n'
          '        <Port_9 Type="Input" UniverseID="3" UniverseType="Brevant"/>\n'
          '      </Port>\n' + node_tail)
    write("NodeTemplate", "odd-values",
          node_head.replace('Node_Generation="2" Backlight="3"', 'Node_Generation="0" Backlight="99"') + '      <Port>\n'
          '        <Port_1 Type="Sideways" UniverseID="-5" UniverseType="x"/>\n'
          '        <Port_1 Type="Output" Mode="Softpatch"><Channel_Settings/></Port_1>\n'
          '      </Port>\n' + node_tail)
    write("NodeTemplate", "wrong-root",
          '<Poltra version="1.0"><NetworkItems><NetworkItem><Port><Port_1 Type="Output"/></Port>'
          '</NetworkItem></NetworkItems></Poltra>')

    # Two bytes name the manufacturer asked for (19541 = 0x4C55), then the file.
    pid_head = '<?xml version="1.0" encoding="UTF-8"?>\n<ManufacturerPIDs version="1.0">\n'
    write("PidLibrary", "parameters", "\x4c\x55" + pid_head +
          '  <Manufacturer ID="19541" Name="Acme">\n'
          '    <PID Value="32769" Name="PAN_TILT_SPEED" GetSubDeviceRange="ROOT_OR_SUBDEVICE">\n'
          '      <GetRequest/>\n'
          '      <GetResponse><Field Type="UINT8" Name="speed" Max_Size="1" Multiplier="-1">'
          '<Label Value="0" Name="OFF"/><Range Min="5" Max="10"/><Range Max="20"/></Field>'
          '<Field Type="FLOAT" Name="x"><Label Value="1" Name="ONE"/></Field></GetResponse>\n'
          '      <SetRequest><Field Type="INT32" Name="offset"/><Field Type="STRING"/></SetRequest>\n'
          '    </PID>\n'
          '    <Other Value="  +32770x" Name="lamp_on_mode" SetSubDeviceRange="ONLY_SUBDEVICES"/>\n'
          '  </Manufacturer>\n'
          '  <Manufacturer ID="19541" Name="Second"><PID Value="1"/></Manufacturer>\n'
          '</ManufacturerPIDs>\n')
    write("PidLibrary", "wrong-root", "\x00\x01" + '<ManufacturerPids><Manufacturer ID="1"/></ManufacturerPids>')
    write("PidLibrary", "leading-zero", "\x00\x07" + pid_head + '<!-- <a> --><Manufacturer ID="07"/>'
          '<Manufacturer ID="7" Name="Seven"><![CDATA[<x>]]><P Value="-5"/></Manufacturer></ManufacturerPIDs>')
    # The generation of the port (1 to 3) first, then the template file.
    stp_head = '<?xml version="1.0" encoding="UTF-8"?>\n<softpatch_template version="4.0">\n'
    templates = [
        ("second-generation", stp_head + '  <flex_options flex_mode="ctr" universe="a5" channel="17"/>\n'
         '  <config channel="  1" mode="pri" pri="   1" sec="F  0"/>\n'
         '  <config channel="  2" mode="ltp/flx" pri="F  7" sec="  45"/>\n</softpatch_template>\n'),
        ("third-generation", stp_head.replace('"4.0"', '"4.1"') +
         '  <config channel="  1" mode="htpm" pri="   1" sec="   2" ter=" 100"/>\n'
         '  <config channel="  4" mode="ter" pri="F 20" sec="F  0" ter="  12"/>\n</softpatch_template>\n'),
        ("out-of-range", stp_head + '  <config channel="0" pri="5"/>\n  <config channel="513" pri="5"/>\n'
         '  <config channel="2" pri="0" sec="F999" ter="-3"/>\n'
         '  <flex_options flex_mode="xfd" universe="n999" channel="-"/>\n</softpatch_template>\n'),
    ]
    for name, text in templates:
        for generation in (1, 2, 3):
            write("SoftpatchTemplate", "%s-on-%d" % (name, generation), chr(generation) + text)

    for name, text in [("decimal", "\x00" + "5 sACN"), ("hex", "\x01" + "0A Art-Net"),
                       ("long-form", "\x00" + "Stage (11 Art-Net)"), ("short", "\x02" + "n3"),
                       ("none", "\x00" + "-"), ("bare", "\x04" + "128")]:
        write("UniverseRef", name, text)

    # Settings byte (valid patches only, hexadecimal Art-Net, default type),
    # shape byte (several parts, a reference fixture, first footprint), text.
    for name, text in [("universe", "\x01\x00" + "1.5"), ("parts", "\x03\x01" + "1.1, 2.B.3, -"),
                       ("reference", "\x01\x03" + "1.1/20, 1, 5"),
                       ("edges", "\x00\x11" + "a0A.17, s1.500, 3.9.1"),
                       ("broken", "\x07\x01" + "Stage.1.2.3, -.x, 1.0")]:
        write("PatchText", name, text)

    for name, text in [("plain", "192.168.1.20"), ("loopback", "127.0.0.1"), ("atoi", " 10.+1.2x.3"),
                       ("too-big", "256.1.1.1"), ("broadcast", "255.255.255.255")]:
        write("IpText", name, text)

    # Options byte (bits 0-1 the generation less one, bit 2 hexadecimal
    # Art-Net, bits 3-4 the default type), then the text typed into a port.
    for name, text in [("single", "\x01" + "s,Stage"), ("three-sources", "\x02" + "p, s1 , Front Truss, n7"),
                       ("input", "\x05" + "i,b,0A Art-Net"), ("zero", "\x00" + "z"),
                       ("refused", "\x06" + "o,s,a300"), ("orbalis", "\x01" + "v, 12"),
                       ("named-far", "\x0a" + "Far Side"), ("empty-items", "\x00" + "o,,,"),
                       ("bare-numbers", "\x11" + "h,5,300"), ("dual", "\x00" + "o,D,s4,s5")]:
        write("PortConfig", name, text)

    for name, text in [("equals", "\x00GenericDescription==Fixture,GenericID>10"),
                       ("alias", "\x01spot+ID<12"), ("escaped", "\x02GenericName=a\\,b"),
                       ("differs", "\x00GenericDescription!=Fixture")]:
        write("PoolQuery", name, text)

    for name, text in [("name", "\x00Spot"), ("id", "\x01" + "12345"), ("level", "\x03" + "0.125"),
                       ("enabled", "\x04True"), ("enum", "\x05" + "2"), ("edit-enum", "\x06Max"),
                       ("color", "\x09(1,2,3)Alpha: 4"), ("scale", "\x2a" + "2.5")]:
        write("GridText", name, text)

    softpatch = [node_record(True, node_message(0x0033, bytes([0, block]) + bytes([block]) * 512)) for block in
                 (11, 12, 13, 14)]
    write("NodeProtocol", "read-generation-3",
          node_exchange(0) + node_record(True, node_info(b"Stage", 0x03, 1, 2, b"V 3.10"))
          + node_record(True, node_message(0x0031, bytes([0, 2, 0, 1, 7, 0])))
          + b"".join(softpatch) + node_record(True, node_message(0x0031, bytes([1, 1, 0, 2, 0, 0])))
          + node_ticks(20))
    write("NodeProtocol", "verify-differs",
          node_exchange(1) + node_record(True, node_info(b"Other", 0x00, 2, 6)) + node_ticks(40))
    write("NodeProtocol", "rdm-walk",
          node_exchange(2) + node_record(True, node_message(0x80B0, bytes([0, 1]), 14)) + node_ticks(12)
          + node_record(True, node_message(0x00B1, bytes([0]), 1450)) + node_exchange(3)
          + node_record(True, node_message(0x40B1, bytes([0]), 14)))
    write("NodeProtocol", "switch-and-chat",
          node_record(False, node_message(0x0011, b"Rack".ljust(18, b"\0") + b"Verori8RA".ljust(15, b"\0")
                                          + bytes([0x80, 0x12])))
          + node_record(False, node_message(0x0201, "Hallo Bühne".encode("utf-8"), 264))
          + node_record(True, node_message(0x0080, bytes([0]), 602)) + node_ticks(63))
    write("PollReply", "family-with-id",
          reply_record(0, family_poll_reply(b"Stage", b"VRK Poltra node8 ID: 12", 0x2C14, 3))
          + reply_record(1, family_poll_reply(b"Stage", b"VRK Poltra node8 ID: 12", 0x2C14, 9)) + seconds(3)
          + reply_record(0, family_poll_reply(b"Stage", b"VRK Poltra node8 ID: 12", 0x2C14, 3)))
    write("PollReply", "family-without-id",
          reply_record(2, family_poll_reply(b"A", b"Net QUILLON 1", 0x2C30, 1))
          + reply_record(2, family_poll_reply(b"B", b"Net QUILLON 1", 0x2C30, 2))
          + reply_record(3, family_poll_reply(b"Gone", b"VRK Poltra ID: -1", 0x2C14, 4)) + seconds(8))
    write("PollReply", "other-maker-and-cut",
          reply_record(0, family_poll_reply(b"Gateway", b"Gateway 4", 0x0999, 5))
          + reply_record(0, family_poll_reply(b"Renamed", b"Gateway 4", 0x0999, 5))
          + reply_record(1, family_poll_reply(b"Cut", b"VRK Poltra node3", 0x2C15, 6, 206)))
    write("NodeProtocol", "short-and-silent",
          node_exchange(0) + node_record(True, node_message(0x0021, b"Cut")) + node_ticks(63) + node_ticks(63))

    write("ShowArchive", "published", show_archive(zipfile.ZIP_DEFLATED, [
        ("Gala.pqm", b'<Poltra version="4.0"/>'),
        ("Fixture Library/fixture.txt", b"library"),
        ("Custom Fixture Library/custom.txt", b"mine"),
        ("Custom Fixture Library/fixture.txt", b"my library")]))
    write("ShowArchive", "stored-with-folder", show_archive(zipfile.ZIP_STORED, [
        ("Fixture Library/", b""), ("Fixture Library/fixture.txt", b"library"), ("a\\b.pqm", b"show")]))
    write("ShowArchive", "crafted", show_archive(zipfile.ZIP_STORED, [
        ("../up.txt", b"x"), ("/abs.txt", b"x"), ("ok/../../x.txt", b"x"),
        ("link", b"../outside", stat.S_IFLNK | 0o777), ("ok.pqm", b"fine", stat.S_IFREG | 0o4777)]))

    # Switch answers: configurations of both sizes, a cut one, poll replies
    # with link and loop states, cable-test answers.
    kn = bytearray(node_message(0x8041, b"Rack KN".ljust(18, b"\0") + bytes([2, 8, 2, 0, 7, 0]) + b"V 2.11",
                                450))
    kn[66:70] = bytes([1, 0, 0x2C, 0x01])
    kn[82:86] = bytes([2, 1, 4, 0])
    kn[98:100] = bytes([3, 0])
    kn[194:450] = bytes([0xFB if n not in (3, 200) else 0xFF for n in range(256)])
    write("SwitchAnswer", "config-450", bytes(kn))
    write("SwitchAnswer", "config-cut", bytes(kn[:193]))
    qm = bytearray(node_message(0x8041, b"Rack QM", 1438))
    qm[26:42] = bytes([3, 1] + [0] * 10 + [0xFF] * 4)
    qm[42] = 5
    qm[154:410] = bytes([0xFF if n == 9 else 0xFE for n in range(256)])
    write("SwitchAnswer", "config-1438", bytes(qm))
    poll = node_message(0x0011, b"Rack".ljust(18, b"\0") + b"Switch8QM".ljust(15, b"\0") + bytes([0, 0]))
    write("SwitchAnswer", "poll-links", poll + bytes([8, 2, 0, 3, 4, 1, 0, 0, 0]) + bytes([0x11, 0, 0, 0, 0, 0, 0, 0]))
    write("SwitchAnswer", "poll-short", poll + bytes([8, 2, 0]))
    write("SwitchAnswer", "cable-ok", node_message(0x8042, bytes([2, 0, 0xFF, 0x00, 0xFF, 0x00])))
    write("SwitchAnswer", "cable-short-circuit", node_message(0x8042, bytes([1, 0, 0x40, 0x20, 0x00, 0x27])))

    # Manufacturer-specific values: type, field index, data size, flags, four
    # described field types (type + 9 * (max size + 1)), then the text.
    for name, head, text in [("uint16-index-1", [5, 1, 8, 0, 0, 0, 0, 0], "300"),
                             ("int16-signed", [6, 0, 8, 2, 0, 0, 0, 0], "-50"),
                             ("string-cut", [2, 0, 8, 0, 0, 0, 0, 0], "ABCDEFGHIJ"),
                             ("mixed-widths", [7, 3, 16, 1, 3, 5, 2 + 9 * 5, 4], "65536"),
                             ("beyond-the-data", [8, 40, 255, 0, 0, 0, 0, 0], "1")]:
        write("ManSpecificValue", name, bytes(head) + text.encode("utf-8"))

    rdm_transports()
    man_specific_response()


def man_specific_response():
    """Answers to a manufacturer-specific PID: declared type and size, a
    flag byte and four field bytes, then the parameter data (see
    poFuzzManSpecificResponse.cpp)."""
    seeds = {
        "two_words": bytes([5, 4, 0, 0, 0, 0, 0, 1, 2, 3, 4]),
        "short_words": bytes([6, 8, 0, 0, 0, 0, 0, 0xFF, 0xFE, 0]),
        "text": bytes([2, 8, 0, 0, 0, 0, 0]) + b"AB\x00C\x7fD",
        "undefined": bytes([0, 4, 0, 0, 0, 0, 0, 1, 2]),
        "library_labels": bytes([3, 2, 1 | (2 << 1), 0x13, 1, 0, 0, 1, 7]),
        "library_bools": bytes([1, 3, 1 | (3 << 1), 1, 1, 0x13, 0, 0, 5]),
    }
    for name, data in seeds.items():
        write("ManSpecificResponse", name, data)


def rdm_transports():
    """RDM devices behind a node port and an Art-Net gateway: one command
    byte, then its operands (see poFuzzRdmTransports.cpp)."""
    port_table, gateway_table, port_answer, gateway_answer, ticks = 0, 1, 2, 3, 4
    edit, remove = 7, 8
    # DEVICE_INFO: footprint 4, personality 1 of 2, start address 1, two
    # sub-devices, one sensor.
    device_info = bytes([1, 0, 0, 1, 1, 1, 0, 0, 0, 1, 0, 4, 1, 2, 0, 1, 0, 2, 1])

    def answer(kind, type_, data, count=0):
        return bytes([kind, type_, count, len(data)]) + data

    port = (bytes([port_table, 2, 0, 1, ticks, 39]) + answer(port_answer, 0, device_info)
            + bytes([ticks, 5]) + answer(port_answer, 1, bytes([0, 5]))
            + bytes([ticks, 39]) + answer(port_answer, 3, bytes([0, 0x50, 0, 0x60]))
            + bytes([ticks, 5]) + answer(port_answer, 2, bytes([0, 6]))
            + bytes([ticks, 20, remove, 0, port_table, 1, 0, ticks, 39]) + answer(port_answer, 0, device_info))
    write("RdmTransports", "port-load", port)
    gateway = (bytes([gateway_table, 3, 0, 1, 2, ticks, 3]) + answer(gateway_answer, 0, device_info)
               + bytes([ticks, 3]) + answer(gateway_answer, 0, b"")
               + bytes([ticks, 3]) + answer(gateway_answer, 2, bytes([0, 6]))
               + bytes([remove, 0, gateway_table, 1, 0, ticks, 10]) + answer(gateway_answer, 0, device_info))
    write("RdmTransports", "gateway-load", gateway)
    edits = (bytes([port_table, 1, 1, gateway_table, 1, 0, ticks, 2])
             + bytes([edit, 0, 1, 0x01, 0x11, 0x70, edit, 1, 0, 0x00, 0x02, 0x00])
             + bytes([edit, 0, 2, 33]) + b"A" * 33 + bytes([ticks, 39])
             + answer(port_answer, 2, bytes([0, 6])) + answer(gateway_answer, 2, bytes([0, 6])))
    write("RdmTransports", "edits", edits)
    write("RdmTransports", "broadcasts", bytes([port_table, 3, 2, 3, 4, gateway_table, 3, 2, 3, 4, ticks, 39]))


def update_reply(model, firmware, size, device=1, platform=7):
    """A query reply of the update protocol as a device sends it."""
    reply = bytearray(size)
    reply[0:8] = bytes([0x12, 0x34, 0x56, 0x78, 0x00, 0x11, 0x00, 0x00])
    reply[8:8 + len(model)] = model
    reply[32:34] = struct.pack(">H", device)
    reply[44:48] = bytes([255, 255, 255, 0])
    reply[48:50] = struct.pack(">H", platform)
    reply[56:56 + len(firmware)] = firmware[:max(0, size - 56)]
    if size >= 186:
        reply[182:186] = bytes([10, 0, 0, 254])
    return bytes(reply)


def update_record(sender, datagram):
    return bytes([sender]) + struct.pack(">H", len(datagram)) + datagram


def update_reply_seeds():
    write("UpdateReply", "two-nodes-and-a-second-reply",
          update_record(0, update_reply(b"Poltra node8", b"V 3.10", 186))
          + update_record(1, update_reply(b"Poltra node3", b"\x55\xaaV 2", 185))
          + update_record(0, update_reply(b"Poltra node8", b"V 3.20", 186, device=9)))
    write("UpdateReply", "no-firmware-and-unknown-model",
          update_record(2, update_reply(b"Poltra node2", b"\xff", 186))
          + update_record(3, update_reply(b"Toaster", b"V 1", 186)))
    write("UpdateReply", "short-and-other-opcodes",
          update_record(0, update_reply(b"Poltra node8", b"V", 57))
          + update_record(1, update_reply(b"Poltra node8", b"V", 56))
          + update_record(2, bytes([0x12, 0x34, 0x56, 0x78, 0x02, 0x51, 0x00, 0x00]))
          + update_record(3, bytes([0x12, 0x34, 0x56, 0x78, 0x00, 0x11, 0x00])))


def patch_lists():
    write("CsvTable", "comma", ",ID,Manufacturer,Type,Universe\n1,Acme,Spot,1.001\n2,Acme,Spot,1.017\n")
    write("CsvTable", "quoted-crlf", ";\"A;B\";\"say \"\"hi\"\"\"\r\n\"two\r\nlines\";x\r\n")
    write("CsvTable", "windows-1252", b",Z\xfcrich,\x80\rA,B")
    write("CsvTable", "utf8-bom", b"\t\xef\xbb\xbfZ\xc3\xbcrich\t1\n")
    write("CsvTable", "pipe", "|ID|Make\n1|\"Acme|Spot\"\n")
    write("XmlPatchTree", "patch", '<?xml version="1.0" encoding="UTF-8"?>\n<Patch version="1">'
          '<Fixture ID="1" Manufacturer="Acme" Type="Spot" Universe="1" Address="1"/>'
          '<Fixture ID="2" Manufacturer="Acme" Type="Spot"><Name>Front: left</Name></Fixture></Patch>\n')
    write("XmlPatchTree", "namespaces", '<p:Patch xmlns:p="urn:x"><p:F p:a="1" b="x: y"/><![CDATA[raw]]></p:Patch>')


def show_archive(method, entries):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", method) as archive:
        for entry in entries:
            info = zipfile.ZipInfo(entry[0], (2025, 3, 14, 10, 30, 0))
            info.compress_type = method
            if len(entry) > 2:
                info.create_system = 3
                info.external_attr = entry[2] << 16
            archive.writestr(info, entry[1])
    return out.getvalue()


def web_query_seeds():
    write("WebQuery", "note", "/note.xml?object_type=1&object_id=12&command_type=set&new_note=Front%20wash%20%C3%A9")
    write("WebQuery", "filter", "/filteredlist.xml?filter=%41cme+Spot%2")
    write("WebQuery", "empty-piece", "/?a=1&&b=2")
    write("WebQuery", "latin", "/command.xml?object_type=0&object_id=3&action=Highlight&parameter=Z%FCrich")
    write("WebQuery", "zero", "/macros.xml?object_type=1&object_id=4%00&x==&=y&%")
    write("WebQuery", "path-dots", "/Web/./sub//..%2Findex.htm?x=1")
    write("WebQuery", "path-escaped", "/a%20b/%2e%2E/c.htm")


def transfer_header(length, kind):
    return struct.pack("<I", length) + struct.pack(">H", kind)


def transfer_file(name, data):
    return transfer_header(len(name), 0x20) + name + transfer_header(len(data), 0x10) + data


def file_transfer_seeds():
    # First byte: 0 a show file, 1 a library; second: read sizes (0 all at once).
    library = transfer_header(1, 0x50) + bytes([3]) + transfer_file(b"fixture.txt", b"#lib\n") \
        + transfer_file(b"a.txt", b"") + transfer_file(b"b.txt", b"BB")
    write("FileTransfer", "library", bytes([1, 0]) + library)
    write("FileTransfer", "library-in-pieces", bytes([1, 7]) + library)
    write("FileTransfer", "library-cut-short", bytes([1, 3]) + library[:-1])
    write("FileTransfer", "library-little-endian", bytes([1, 0]) + struct.pack("<IH", 1, 0x50) + bytes([1])
          + transfer_file(b"fixture.txt", b"#lib"))
    write("FileTransfer", "show", bytes([0, 0]) + transfer_file(b"show.pqm", b"<show/>\n"))
    write("FileTransfer", "show-lying-length", bytes([0, 2]) + transfer_header(8, 0x20) + b"show.pqm"
          + transfer_header(400, 0x10) + b"<show/>")
    write("FileTransfer", "show-nothing", bytes([0, 0]) + transfer_header(0, 0x40))
    write("FileTransfer", "show-bad-name", bytes([0, 0]) + transfer_file(b"../show.pqm", b"x"))
    write("FileTransfer", "library-include-flat", bytes([1, 0]) + transfer_header(1, 0x50) + bytes([2])
          + transfer_file(b"fixture.txt", b'#include = "Sub\\part.txt"\n') + transfer_file(b"part.txt", b"P"))
    write("FileTransfer", "library-same-name-twice", bytes([1, 0]) + transfer_header(1, 0x50) + bytes([3])
          + transfer_file(b"fixture.txt", b"#lib\n") + transfer_file(b"a.txt", b"A") + transfer_file(b"a.txt", b"B"))


def chat_message_seeds():
    # First byte: 0 and 1 this host's own addresses, 2 another station.
    write("ChatMessage", "from-another-station", bytes([2]) + node_message(0x0201, " Hallo Bühne ".encode("utf-8"), 264))
    write("ChatMessage", "own-message", bytes([0]) + node_message(0x0201, b"hello", 264))
    write("ChatMessage", "windows-1252", bytes([2]) + node_message(0x0201, "\u201cGo\u201d \u20ac".encode("cp1252"), 264))
    write("ChatMessage", "poll", bytes([2]) + node_message(0x0010, b"", 8))


if __name__ == "__main__":
    main()
    chat_message_seeds()
    update_reply_seeds()
    web_query_seeds()
    file_transfer_seeds()
