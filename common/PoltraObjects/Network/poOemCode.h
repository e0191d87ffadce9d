#pragma once

// Art-Net OEM codes of the maker's and its partners' node models. A model
// keeps its code in m_OemCode; an ArtPollReply's code picks the class of a
// new item (poNetworkItemFactory). Some models share a code, and two keep
// one that picks no class: those are found again by address and MAC.
enum poOemCode
{
    poOEM_VRK_NODE2 = 0x2C10,
    poOEM_VRK_NODE4 = 0x2C11,
    poOEM_VRK_NODE1S = 0x2C12,
    poOEM_VRK_CANTREL_ZENOR = 0x2C13,
    poOEM_VRK_NODE8 = 0x2C14,
    poOEM_VRK_NODE3 = 0x2C15,
    poOEM_VRK_NODE6X = 0x2C16,
    poOEM_VRK_NODE8S = 0x2C17,
    poOEM_VRK_NODE2S = 0x2C18,
    poOEM_VRK_PELLOW = 0x2C19,
    poOEM_QRB_NODE1 = 0x2C20,
    poOEM_QRB_NODE5 = 0x2C21,
    poOEM_QUILLON_NODE1 = 0x2C30,
    poOEM_QUILLON_NODE3 = 0x2C31,
    poOEM_QUILLON_NODE3DIN = 0x2C32,
    poOEM_QUILLON_NODE3EMB = 0x2C33,
    poOEM_QUILLON_NODE8 = 0x2C34,
    poOEM_QUILLON_NODE2 = 0x2C35,
    // Kept by the first two Quillon models; it picks no class.
    poOEM_QUILLON_UNLISTED = 0x2C3F,
};
