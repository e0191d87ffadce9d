// The fuzz targets: one line each, no include guard (read with a
// definition of POLTRA_FUZZ_TARGET). The fields are the name (also the
// folder of the target's seeds under fuzz/corpus and of its saved crash
// inputs under fuzz/regressions), the function, and the longest input
// worth trying. fuzz/CMakeLists.txt and scripts/fuzz read these lines too,
// so keep each on one line in this form.
POLTRA_FUZZ_TARGET(ArtNetPacket, poFuzzArtNetPacket, 1200)
POLTRA_FUZZ_TARGET(AcnPacket, poFuzzAcnPacket, 1200)
POLTRA_FUZZ_TARGET(BrevantPacket, poFuzzBrevantPacket, 1200)
POLTRA_FUZZ_TARGET(ReceivePath, poFuzzReceivePath, 4096)
POLTRA_FUZZ_TARGET(ConfigFile, poFuzzConfigFile, 2048)
POLTRA_FUZZ_TARGET(ObjectXml, poFuzzObjectXml, 4096)
POLTRA_FUZZ_TARGET(UniverseRef, poFuzzUniverseRef, 64)
POLTRA_FUZZ_TARGET(IpText, poFuzzIpText, 64)
POLTRA_FUZZ_TARGET(PoolQuery, poFuzzPoolQuery, 256)
POLTRA_FUZZ_TARGET(GridText, poFuzzGridText, 128)
POLTRA_FUZZ_TARGET(PortAnswer, poFuzzPortAnswer, 1500)
POLTRA_FUZZ_TARGET(NodeProtocol, poFuzzNodeProtocol, 4096)
POLTRA_FUZZ_TARGET(PatchText, poFuzzPatchText, 128)
POLTRA_FUZZ_TARGET(ShowArchive, poFuzzShowArchive, 8192)
POLTRA_FUZZ_TARGET(SwitchAnswer, poFuzzSwitchAnswer, 1500)
POLTRA_FUZZ_TARGET(PollReply, poFuzzPollReply, 2048)
POLTRA_FUZZ_TARGET(ShowFile, poFuzzShowFile, 16384)
POLTRA_FUZZ_TARGET(FixtureLibrary, poFuzzFixtureLibrary, 4096)
POLTRA_FUZZ_TARGET(NodeTemplate, poFuzzNodeTemplate, 8192)
POLTRA_FUZZ_TARGET(PidLibrary, poFuzzPidLibrary, 8192)
POLTRA_FUZZ_TARGET(RdmResponse, poFuzzRdmResponse, 600)
POLTRA_FUZZ_TARGET(SoftpatchTemplate, poFuzzSoftpatchTemplate, 65536)
POLTRA_FUZZ_TARGET(ManSpecificValue, poFuzzManSpecificValue, 300)
POLTRA_FUZZ_TARGET(PortConfig, poFuzzPortConfig, 256)
POLTRA_FUZZ_TARGET(RdmTransports, poFuzzRdmTransports, 2048)
POLTRA_FUZZ_TARGET(ShowImport, poFuzzShowImport, 16384)
POLTRA_FUZZ_TARGET(CsvTable, poFuzzCsvTable, 4096)
POLTRA_FUZZ_TARGET(XmlPatchTree, poFuzzXmlPatchTree, 8192)
